// UIText, UIGifImage, the text companions, TextChecker and
// StringExtensionMethods for Lua.
#include "engine/Camera.h"
#include "engine/gfx/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ComponentTypes_lua.h"
#include "luabind/State.h"
#include "ui/RichTextMarkup.h"
#include "ui/TextChecker.h"
#include "ui/TextHelpers.h"
#include "ui/UIGifImage.h"
#include "ui/UIText.h"
#include "ui/UIWidgets_lua.h"

namespace orv {

void RegisterRichText(luabind::State& lua) {
    // Link clicks call TextParse.OnClickUrl, looked up at the time of the
    // click; the handle refuses to call once this Lua state is closed.
    auto trampoline = lua.DoString(R"(
        return function(url, position)
          local parse = rawget(_G, "TextParse")
          local f = parse and parse.OnClickUrl
          if f then f(url, position) end
        end)");
    if (!trampoline.empty()) {
        auto fn = trampoline.front().As<luabind::LuaFunction>();
        UIText::SetLinkClickHandler([fn](const std::string& url, engine::Vector2 position) {
            if (fn.StateOpen()) fn.Call(url, position);
        });
    }

    lua.Class<UIText>("UIText")
        .Inherits<engine::Text>()
        /// @lua UIText.text -- the processed text (links replaced by their shown text); setting the same text does nothing
        .Property("text", [](const UIText& t) { return t.text(); }, [](UIText& t, const std::string& v) { t.SetText(v); })
        /// @lua UIText.raycastFilter -- boolean: only link rectangles take touches
        .Field("raycastFilter", &UIText::raycastFilter)
        /// @lua UIText:OnPointerClick(eventData) -- a click: every link rectangle under it calls TextParse.OnClickUrl(target, position)
        .Method("OnPointerClick", [](UIText& t, engine::PointerEventInfo* e) {
            if (e) t.OnPointerClick(*e);
        })
        /// @lua UIText:IsRaycastLocationValid(screenPoint, camera) -> boolean
        .Method("IsRaycastLocationValid", [](UIText& t, engine::Vector2 p, const engine::Camera* c) { return t.AcceptsHit(p, c); })
        .Method("IsRaycastLocationValid", [](UIText& t, engine::Vector2 p) { return t.AcceptsHit(p, nullptr); })
        /// @lua UIText.linkCount, UIText.pictureCount -- links and picture tags of the current text
        .ReadOnly("linkCount", [](const UIText& t) { return static_cast<int>(t.urlInfos.size()); })
        .ReadOnly("pictureCount", [](const UIText& t) { return static_cast<int>(t.imageInfos.size()); });

    lua.Class<UIGifImage>("UIGifImage")
        .Inherits<engine::Component>()
        /// @lua UIGifImage.image -- its Image (added when missing)
        .ReadOnly("image", [](UIGifImage& g) { return g.image(); })
        /// @lua UIGifImage:SetSprite(atlasName, spriteName, spriteCount) -- frames name, name1, name2 ... (missing ones skipped)
        .Method("SetSprite", &UIGifImage::SetSprite)
        /// @lua UIGifImage.updateInterval, roundInterval -- seconds per frame, least pause after the last frame
        .Field("updateInterval", &UIGifImage::updateInterval)
        .Field("roundInterval", &UIGifImage::roundInterval)
        .Field("currentIndex", &UIGifImage::currentIndex);

    lua.Class<UITextGif>("UITextGif")
        .Inherits<engine::Component>()
        /// @lua UITextGif.texts (list of texts), UITextGif.interval (seconds) -- shown in turn
        .Property("texts", [](const UITextGif& g) { return g.texts; },
                  [](UITextGif& g, const std::vector<std::string>& v) { g.texts = v; })
        .Field("interval", &UITextGif::interval)
        .Field("index", &UITextGif::index);

    lua.Class<UITextBestFit>("UITextBestFit")
        .Inherits<engine::Component>()
        /// @lua UITextBestFit.charecterLimit (number; 0: none), UITextBestFit.fitWidth (boolean)
        .Field("charecterLimit", &UITextBestFit::charecterLimit)
        .Field("fitWidth", &UITextBestFit::fitWidth);

    lua.Class<NonBreakingSpace>("NonBreakingSpace")
        .Inherits<engine::Component>()
        /// @lua NonBreakingSpace.no_breaking_space -- "\u{00A0}"
        .StaticReadOnly("no_breaking_space", [] { return std::string(NonBreakingSpace::no_breaking_space); });

    lua.Class<TextChecker>("TextChecker")
        /// @lua TextChecker.Check(input, pattern, minLength, maxLength) -> boolean -- wide characters count twice in the length
        .Static("Check", [](const std::string& i, const std::string& p, int mn, int mx) {
            return TextChecker::Check(i, p, mn, mx);
        })
        /// @lua TextChecker.GetLength(text) -> number -- UTF-16 code units
        .Static("GetLength", [](const std::string& t) { return TextChecker::GetLength(t); })
        /// @lua TextChecker.AlphaNumeric, Alphabetic, Digits, Emails, IPAddress, Chinese, Account, Passwords, FullWidth, Name -- patterns
        .StaticReadOnly("AlphaNumeric", [] { return std::string(TextChecker::AlphaNumeric); })
        .StaticReadOnly("Alphabetic", [] { return std::string(TextChecker::Alphabetic); })
        .StaticReadOnly("Digits", [] { return std::string(TextChecker::Digits); })
        .StaticReadOnly("Emails", [] { return std::string(TextChecker::Emails); })
        .StaticReadOnly("IPAddress", [] { return std::string(TextChecker::IPAddress); })
        .StaticReadOnly("Chinese", [] { return std::string(TextChecker::Chinese); })
        .StaticReadOnly("Account", [] { return std::string(TextChecker::Account); })
        .StaticReadOnly("Passwords", [] { return std::string(TextChecker::Passwords); })
        .StaticReadOnly("FullWidth", [] { return std::string(TextChecker::FullWidth); })
        .StaticReadOnly("Name", [] { return std::string(TextChecker::Name); });

    struct StringExtensionMethods {};
    lua.Class<StringExtensionMethods>("StringExtensionMethods")
        /// @lua StringExtensionMethods.ReplaceOnce(s, oldValue, newValue) -> text -- the first occurrence only
        .Static("ReplaceOnce", [](const std::string& s, const std::string& o, const std::string& n) {
            return ReplaceOnce(s, o, n);
        });

    // By name, as scripts add and find them.
    engine::luatypes::Add<UIText>("UIText");
    engine::luatypes::Add<UIGifImage>("UIGifImage");
    engine::luatypes::Add<UITextGif>("UITextGif");
    engine::luatypes::Add<UITextBestFit>("UITextBestFit");
    engine::luatypes::Add<NonBreakingSpace>("NonBreakingSpace");
}

}  // namespace orv
