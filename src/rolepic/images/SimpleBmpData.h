// Decoded BMP data and its record of users. BMP archives have no producer in
// this system, so nothing fills these; they exist for the scripts' calls
// (TextureManager::GetSimpleBmpData, DrawSimpleBmp) and keep their shape.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "rolepic/images/ETextureUseType.h"

namespace orv {

class SimpleBmpData {
public:
    struct FileHeader {
        uint16_t magic = 0;
        uint32_t size = 0;
        uint32_t reserved = 0;
        uint32_t offset = 0;
    };
    struct InfoHeader {
        uint32_t size = 0;
        int32_t width = 0;
        int32_t height = 0;
        uint16_t colourPlanes = 0;
        uint16_t bitsPerPixel = 0;
        uint32_t compressionMethod = 0;
        uint32_t rawImageSize = 0;
        int32_t horizontalResolution = 0;
        int32_t verticalResolution = 0;
        uint32_t paletteColours = 0;
        uint32_t importantColours = 0;
    };

    std::string name;
    FileHeader header;
    InfoHeader info;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t rMask = 0xFF0000;
    uint32_t gMask = 0xFF00;
    uint32_t bMask = 0xFF;
    uint32_t aMask = 0;
    uint16_t bitsPerPixel = 0;
    std::vector<engine::Color32> palette;
    std::vector<uint8_t> picData;
};

struct SimpleTextureData {
    std::shared_ptr<SimpleBmpData> imageData;
    std::set<ETextureUseType> users;
    bool canRemove() const { return users.empty(); }
};

}  // namespace orv
