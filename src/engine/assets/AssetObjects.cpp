/*
 * Holds the Create functions of the byte and JSON assets. Each fills a new object completely and
 * then hands its ownership to the current engine, returning a plain pointer that the caller does
 * not own.
 */
#include <stdexcept>

#include "engine/Engine.h"
#include "engine/assets/DataObject.h"
#include "engine/assets/TextAsset.h"
#include "engine/text/FontAsset.h"

namespace engine {

namespace {
// Throws instead of returning null, so callers can chain Adopt directly; the unique_ptr then frees
// the unadopted asset.
Engine& CurrentEngine(const char* what) {
    Engine* engine = Engine::Current();
    if (!engine) throw std::logic_error(std::string(what) + " needs a running engine");
    return *engine;
}
}  // namespace

TextAsset* TextAsset::Create(std::string name, std::vector<std::uint8_t> bytes) {
    auto asset = std::make_unique<TextAsset>();
    asset->SetName(std::move(name));
    asset->bytes_ = std::move(bytes);
    return CurrentEngine("TextAsset::Create").Adopt(std::move(asset));
}

FontAsset* FontAsset::Create(std::string name, std::vector<std::uint8_t> bytes) {
    auto asset = std::make_unique<FontAsset>();
    // The font reads `name` before SetName moves it away.
    asset->font_ = Font::FromBytes(std::move(bytes), name);
    asset->SetName(std::move(name));
    return CurrentEngine("FontAsset::Create").Adopt(std::move(asset));
}

DataObject* DataObject::Create(std::string name, nlohmann::json value) {
    auto asset = std::make_unique<DataObject>();
    asset->SetName(std::move(name));
    asset->json_ = std::move(value);
    return CurrentEngine("DataObject::Create").Adopt(std::move(asset));
}

}  // namespace engine
