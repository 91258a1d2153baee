// The local image record of an image pack list: "name|MD5" lines, one per
// unpacked file, appended as files arrive. Plain C++.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

struct ImageRecord {
    std::map<std::string, std::string> digests;  // name -> trimmed digest; a later line wins
    std::vector<std::string> order;              // names in the order of first appearance
    bool repeated = false;                       // some name was on more than one line

    // One line name + "|" + digest per name, in the order of first appearance.
    std::string Text() const;
};

// Lines with an empty first field or without a second field are skipped.
ImageRecord ParseImageRecord(std::string_view text);

}  // namespace orv
