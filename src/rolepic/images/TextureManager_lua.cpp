// TextureManager for the scripts: the picture archives, the shared textures
// with their use accounting, and the UI texture budget.
#include "rolepic/images/TextureManager_lua.h"

#include <vector>

#include "engine/Texture2D.h"
#include "engine/ui/RawImage.h"
#include "luabind/Function.h"
#include "luabind/State.h"
#include "rolepic/images/TextureManager.h"

namespace orv {

namespace {

using TM = TextureManager;

}  // namespace

void RegisterTextureManagerBindings(luabind::State& lua) {
    /// @lua ETextureUseType -- None 0, UI 1, Scene 2, EffectLight 3, Fight 4, Event 5, Role 6 (kinds of texture
    /// users; only UI counts against the texture budget)
    lua.Enum<ETextureUseType>("ETextureUseType")
        .Value("None", ETextureUseType::None)
        .Value("UI", ETextureUseType::UI)
        .Value("Scene", ETextureUseType::Scene)
        .Value("EffectLight", ETextureUseType::EffectLight)
        .Value("Fight", ETextureUseType::Fight)
        .Value("Event", ETextureUseType::Event)
        .Value("Role", ETextureUseType::Role);

    /// @lua EPicFormat -- Bmp 0, Png 1, Jpg 2
    lua.Enum<EPicFormat>("EPicFormat")
        .Value("Bmp", EPicFormat::Bmp)
        .Value("Png", EPicFormat::Png)
        .Value("Jpg", EPicFormat::Jpg);

    lua.Class<SimpleBmpData>("SimpleBmpData")
        /// @lua SimpleBmpData:name -- string
        .Field("name", &SimpleBmpData::name)
        /// @lua SimpleBmpData:width -- number
        .Field("width", &SimpleBmpData::width)
        /// @lua SimpleBmpData:height -- number
        .Field("height", &SimpleBmpData::height)
        /// @lua SimpleBmpData:bitsPerPixel -- number
        .Field("bitsPerPixel", &SimpleBmpData::bitsPerPixel)
        /// @lua SimpleBmpData:picData -- string of bytes
        .Field("picData", &SimpleBmpData::picData);

    lua.Class<TextureManager>("TextureManager")
        /// @lua TextureManager.JMG_PACKEDNAME -- "ETCJmg", the folder of the .jmg archives
        .Constant("JMG_PACKEDNAME", std::string(TM::JMG_PACKEDNAME))
        /// @lua TextureManager.PMG_PACKEDNAME -- "ETCPmg", the folder of the .pmg archives
        .Constant("PMG_PACKEDNAME", std::string(TM::PMG_PACKEDNAME))
        /// @lua TextureManager.maxAssetSize_L -- 5242980 pixels, the budget of high graphics memory
        .Constant("maxAssetSize_L", TM::maxAssetSize_L)
        /// @lua TextureManager.maxAssetSize_M -- 4194404 pixels, the budget of middle graphics memory
        .Constant("maxAssetSize_M", TM::maxAssetSize_M)
        /// @lua TextureManager.maxAssetSize_S -- 3145828 pixels, the budget of low graphics memory
        .Constant("maxAssetSize_S", TM::maxAssetSize_S)
        /// @lua TextureManager.maxAssetSize -- number, read and write: the UI budget in force (pixels)
        .StaticVariable("maxAssetSize", &TM::maxAssetSize)
        /// @lua TextureManager.totalUICost -- number, read and write: pixels of the textures UI holds
        .StaticVariable("totalUICost", &TM::totalUICost)
        /// @lua TextureManager.Init() -- indexes the .jmg and .pmg archives and sets the budget
        .Static("Init", &TM::Init)
        /// @lua TextureManager.Clear() -- closes the open archive files
        .Static("Clear", &TM::Clear)
        /// @lua TextureManager.GetJpg(useType, name) -> Texture2D or nil
        /// The .jmg picture (or bundle asset) name, counted for useType.
        .Static("GetJpg", [](ETextureUseType useType, const std::string& name) { return TM::GetJpg(useType, name); })
        /// @lua TextureManager.GetBmp(useType, name) -> Texture2D or nil
        /// A registered or bundle picture; a name starting with "l" is upper-cased.
        .Static("GetBmp", [](ETextureUseType useType, const std::string& name) { return TM::GetBmp(useType, name); })
        /// @lua TextureManager.GetBmpByCallBack(useType, name, fn) -- fn(texture or nil); not called when no
        /// bundle holds the name
        .Static("GetBmpByCallBack",
                [](ETextureUseType useType, const std::string& name, luabind::LuaFunction fn) {
                    TM::GetBmpByCallBack(useType, name, [&fn](engine::Texture2D* t) {
                        if (!fn.Empty()) fn.Call(t);
                    });
                })
        /// @lua TextureManager.SetPng(useType, name, rawImage)
        /// Shows the .pmg picture (or bundle asset) on rawImage; a name starting with "l" is upper-cased.
        .Static("SetPng", [](ETextureUseType useType, const std::string& name,
                             engine::RawImage* rawImage) { TM::SetPng(useType, name, rawImage); })
        /// @lua TextureManager.SetPngByCallBack(useType, name, rawImage, fn)
        /// Shows a registered or bundle picture on rawImage, then fn(success).
        .Static("SetPngByCallBack",
                [](ETextureUseType useType, const std::string& name, engine::RawImage* rawImage,
                   luabind::LuaFunction fn) {
                    TM::SetPngByCallBack(useType, name, rawImage, [&fn](bool ok) {
                        if (!fn.Empty()) fn.Call(ok);
                    });
                })
        /// @lua TextureManager.GetPngSingleTexture(name, fn) -- fn(texture or nil): a new texture of the .pmg
        /// picture (or the bundle asset), the caller's own, neither shared nor counted
        .Static("GetPngSingleTexture",
                [](const std::string& name, luabind::LuaFunction fn) {
                    TM::GetPngSingleTexture(name, [&fn](engine::Texture2D* t) {
                        if (!fn.Empty()) fn.Call(t);
                    });
                })
        /// @lua TextureManager.ClearUseType(useType) -- releases one kind of use from every picture
        .Static("ClearUseType", [](ETextureUseType useType) { TM::ClearUseType(useType); })
        /// @lua TextureManager.CheckTextureCost() -- frees invisible UI-only pictures while over the budget
        .Static("CheckTextureCost", &TM::CheckTextureCost)
        /// @lua TextureManager.GetSimpleBmpData(useType, name) -> SimpleBmpData or nil
        .Static("GetSimpleBmpData",
                [](ETextureUseType useType, const std::string& name) { return TM::GetSimpleBmpData(useType, name); })
        /// @lua TextureManager.DrawSimpleBmp(texture, bmpData, start, page) -- nothing when bmpData is nil
        .Static("DrawSimpleBmp",
                [](engine::Texture2D* texture, std::shared_ptr<SimpleBmpData> data, int start, int page) {
                    TM::DrawSimpleBmp(texture, data, start, page);
                })
        /// @lua TextureManager.DrawTexture(texture, rawData) -- loads raw data (a string of bytes) into the
        /// texture and applies it
        .Static("DrawTexture", [](engine::Texture2D* texture, const std::vector<uint8_t>& rawData) {
            TM::DrawTexture(texture, rawData);
        });
}

}  // namespace orv
