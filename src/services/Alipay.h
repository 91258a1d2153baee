// A payment channel kept for the scripts' calls; it does nothing.
#pragma once

#include <string>

namespace orv {

struct Alipay {
    static void Init() {}
    static void Buy(const std::string&, const std::string&, const std::string&, const std::string&, const std::string&,
                    const std::string&, const std::string&, const std::string&) {}
};

}  // namespace orv
