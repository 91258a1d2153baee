/*
 * Converts between image record text and a map from name to digest, with the name order kept
 * beside the map.
 */
#include "resources/ImageRecord.h"

#include "resources/LineList.h"

namespace orv {

std::string ImageRecord::Text() const {
    std::string text;
    for (const std::string& name : order) text += name + "|" + digests.at(name) + "\n";
    return text;
}

ImageRecord ParseImageRecord(std::string_view text) {
    ImageRecord record;
    for (std::string_view line : SplitLines(text)) {
        const auto fields = SplitFields(line);
        if (fields.size() < 2 || fields[0].empty()) continue;
        std::string name(fields[0]);
        const auto [at, added] = record.digests.insert_or_assign(name, std::string(Trim(fields[1])));
        // Only a new name joins the order list, so each map key is in it once and at() in Text
        // finds it. "a|1", "b|2", "a|3" become "a|3", "b|2" with repeated set.
        if (added) record.order.push_back(std::move(name));
        else record.repeated = true;
    }
    return record;
}

}  // namespace orv
