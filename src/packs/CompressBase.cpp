#include "packs/CompressBase.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "packs/EntryPath.h"
#include "packs/PackError.h"

namespace orv {

CompressBase::CompressBase() : mHeadInfoBuffer(HEAD_INFO_BUFFER_SIZE), mBuffer(BUFFER_SIZE) {}

CompressBase::~CompressBase() = default;

uint8_t* CompressBase::TransferBuffer() {
    if (mBuffer.size() < static_cast<size_t>(BUFFER_SIZE)) mBuffer.resize(BUFFER_SIZE);
    return mBuffer.data();
}

void CompressBase::ThrowIfDisposedSince(uint64_t generation) const {
    // Dispose between frames drops the entry records: the rest of the pack
    // is lost, which must not read as a finished pack.
    if (generation != mGeneration) throw PackError("The unpacker was disposed while a pack was unpacked");
}

void CompressBase::Dispose() {
    ++mGeneration;
    std::vector<uint8_t>().swap(mHeadInfoBuffer);
    std::vector<uint8_t>().swap(mBuffer);
    mZPackHeader = ZPackHeader{};
    mZFileInfoAy.reset();
    mDataWirte.reset();
    mHeadInfoSize = 0;
    mfrcvsz = 0;
    mDecompressCount = 0;
}

void CompressBase::Clear() {
    mHeadInfoSize = 0;
    mfrcvsz = 0;
    mDecompressCount = 0;
}

float CompressBase::GetDecompressProgress() const {
    if (!mZFileInfoAy || mZFileInfoAy->empty()) return 0.0f;
    return static_cast<float>(mDecompressCount) / static_cast<float>(mZFileInfoAy->size());
}

namespace {
void CheckRange(std::span<const uint8_t> data, int64_t off, int64_t len) {
    if (off < 0 || len < 0 || off > static_cast<int64_t>(data.size()) ||
        len > static_cast<int64_t>(data.size()) - off) {
        throw PackError("Pack read range lies outside the pack data");
    }
}
}  // namespace

std::optional<CompressBase::FileRange> CompressBase::ReadInfoStep(std::span<const uint8_t> data, int64_t off,
                                                                  int64_t len) {
    CheckRange(data, off, len);
    if (mHeadInfoBuffer.size() < HEAD_INFO_BUFFER_SIZE) mHeadInfoBuffer.resize(HEAD_INFO_BUFFER_SIZE);
    int64_t n = std::min<int64_t>(HEAD_INFO_BUFFER_SIZE - mHeadInfoSize, len);
    if (n > 0) std::memcpy(mHeadInfoBuffer.data() + mHeadInfoSize, data.data() + off, static_cast<size_t>(n));
    int64_t h = mHeadInfoSize;
    mHeadInfoSize += static_cast<int32_t>(n);

    mZFileInfoAy = mZPackHeader.ReadInfos(mHeadInfoBuffer, 0, mHeadInfoSize);
    if (mZFileInfoAy) {
        // Entry data starts right after the index. A pack whose data after
        // the index is empty still has its empty entries written.
        int64_t infosSize = mZPackHeader.infosSize;
        if (h + len >= infosSize) return FileRange{off + infosSize - h, h + len - infosSize};
        return std::nullopt;
    }
    if (mHeadInfoSize >= HEAD_INFO_BUFFER_SIZE) throw PackError(pack_errors::kInfoError);
    return std::nullopt;
}

bool CompressBase::EntriesLeft() const {
    return mZFileInfoAy && mDecompressCount < static_cast<int32_t>(mZFileInfoAy->size());
}

CompressBase::EntryWork CompressBase::NextEntry(std::span<const uint8_t> data, int64_t& off, int64_t& len) {
    const ZFileInfo& info = (*mZFileInfoAy)[static_cast<size_t>(mDecompressCount)];
    mExtension = info.name == RESOURCES_LIST_FILENAME ? DAT_FORMAT : RESOURCES_EXTENSION;
    EntryWork work;
    work.path = packs::EntryOutputPath(SavePath, info.name, mExtension);

    if (!mDataWirte) mDataWirte.emplace();
    int64_t need = static_cast<int64_t>(info.cmpSize) - mfrcvsz;
    int64_t take = std::min(len, need);
    const uint8_t* from = data.data() + off;
    if (mfrcvsz == 0 && take == need) {
        work.bytes = std::span<const uint8_t>(from, static_cast<size_t>(take));  // whole entry in place
    } else {
        mDataWirte->insert(mDataWirte->end(), from, from + take);
        work.bytes = *mDataWirte;
    }
    off += take;
    len -= take;
    mfrcvsz += static_cast<int32_t>(take);
    if (mfrcvsz < info.cmpSize) {
        throw PackError("Pack data ends inside entry \"" + info.name + "\"");
    }
    return work;
}

void CompressBase::FinishEntry() {
    mDataWirte.reset();
    mfrcvsz = 0;
    ++mDecompressCount;
}

engine::Routine CompressBase::ReadInfo(std::span<const uint8_t> data, int64_t off, int64_t len) {
    std::optional<FileRange> files = ReadInfoStep(data, off, len);
    if (!files) co_return;
    auto outcome = std::make_shared<packs::RoutineOutcome>();
    co_yield packs::Launch(ReadFile(data, files->off, files->len), starter_, outcome);
    outcome->ThrowIfFailed();
}

engine::Routine CompressBase::ReadFile(std::span<const uint8_t> data, int64_t off, int64_t len) {
    CheckRange(data, off, len);
    const uint64_t generation = mGeneration;
    while (EntriesLeft()) {
        EntryWork work = NextEntry(data, off, len);
        auto outcome = std::make_shared<packs::RoutineOutcome>();
        co_yield packs::Launch(DecompressEntry(work.bytes, work.path), starter_, outcome);
        outcome->ThrowIfFailed();
        ThrowIfDisposedSince(generation);
        FinishEntry();
    }
}

engine::Routine CompressBase::DataReadAndDeCompress(std::vector<uint8_t> downloadData) {
    if (persistentDataFolder_.empty()) throw PackError("The persistent data folder is not set");
    SavePath = persistentDataFolder_ + "/";
    const uint64_t generation = mGeneration;
    auto outcome = std::make_shared<packs::RoutineOutcome>();
    co_yield packs::Launch(ReadInfo(downloadData, 0, static_cast<int64_t>(downloadData.size())), starter_,
                           outcome);
    // The next pack starts from clean counters whether or not this one failed.
    Clear();
    outcome->ThrowIfFailed();
    ThrowIfDisposedSince(generation);
}

void CompressBase::ReadInfoTest(std::span<const uint8_t> data, int64_t off, int64_t len) {
    if (std::optional<FileRange> files = ReadInfoStep(data, off, len))
        ReadFileTest(data, files->off, files->len);
}

void CompressBase::ReadFileTest(std::span<const uint8_t> data, int64_t off, int64_t len) {
    CheckRange(data, off, len);
    while (EntriesLeft()) {
        EntryWork work = NextEntry(data, off, len);
        if (!DecompressCheck(work.bytes, work.path)) {
            throw PackError(pack_errors::kDecompressError +
                            (*mZFileInfoAy)[static_cast<size_t>(mDecompressCount)].name);
        }
        FinishEntry();
    }
}

void CompressBase::DataReadAndDeCompressTest(std::span<const uint8_t> data, const std::string& savePath) {
    SavePath = savePath;
    try {
        ReadInfoTest(data, 0, static_cast<int64_t>(data.size()));
    } catch (...) {
        Clear();
        throw;
    }
    Clear();
}

}  // namespace orv
