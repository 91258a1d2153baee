// A data object: an authored JSON asset (for example the atlas manager's
// lists of sprites by atlas). The JSON is parsed once, when the asset is made.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

#include "engine/Object.h"

namespace engine {

class DataObject : public Object {
public:
    // Made in the current engine, which owns it until it is destroyed.
    static DataObject* Create(std::string name, nlohmann::json value);

    const nlohmann::json& json() const { return json_; }
    void SetJson(nlohmann::json value) { json_ = std::move(value); }

    DataObject() = default;

private:
    nlohmann::json json_;
};

}  // namespace engine
