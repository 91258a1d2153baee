// Shared helpers of the role picture tests: log capture and small pictures.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "rolepic/Jmp.h"
#include "rolepic/JmpWriter.h"
#include "rolepic/RolepicLog.h"

namespace rolepic_test {

// Captures every log line while alive.
class LogCapture {
public:
    LogCapture() {
        orv::RolepicLog::SetSink([this](orv::RolepicLogLevel level, const std::string& text) {
            std::lock_guard lock(mutex_);
            lines_.push_back({level, text});
        });
    }
    ~LogCapture() { orv::RolepicLog::SetSink({}); }
    std::vector<std::string> Texts() const {
        std::lock_guard lock(mutex_);
        std::vector<std::string> out;
        for (const auto& l : lines_) out.push_back(l.second);
        return out;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<orv::RolepicLogLevel, std::string>> lines_;
};

inline orv::Jmp Read(const orv::tools::JmpWriter& w, orv::ERolePart part = orv::ERolePart::Body,
                     std::optional<std::vector<int>> actions = std::nullopt, size_t jxtLength = 80,
                     uint16_t picId = 1) {
    auto blob = w.JmpData();
    auto jxt = w.JxtData(jxtLength);
    return orv::Jmp(picId, part, blob, jxt, actions);
}

// A frame with every field given and the pixels listed row by row.
inline orv::tools::JmpFrameRecord Frame(int w, int h, int ox, int oy, int dw, int dh, std::vector<uint8_t> pixels) {
    auto f = orv::tools::MakeFrame(w, h, ox, oy, dw, dh, 0);
    f.pixels = std::move(pixels);
    return f;
}

}  // namespace rolepic_test
