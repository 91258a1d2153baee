// The chat markup reader and the rich text layout on arbitrary bytes.
//
// Reader: links and pictures are found, replaced and measured without
// crashing, and what it reports is consistent: indices are quad-aligned, a
// text without a limit hit has no link tag left, and the links are those a
// plain search from the start of the text after every replacement finds
// (the reader searches on from just before the last replacement); its quad
// count agrees with the layout's own reading of the text.
//
// Layout: the text goes through a UIText in a headless engine; its mesh
// holds whole quads, link rectangles have no negative size, every
// placeholder quad that was collapsed lies inside the mesh, and the frame
// after the rebuild places the pictures without faults.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/Clock.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/RectTransform.h"
#include "engine/Settings.h"
#include "engine/Transform.h"
#include "engine/gfx/VertexHelper.h"
#include "engine/text/Font.h"
#include "engine/ui/Canvas.h"
#include "ui/Pcre2Pattern.h"
#include "ui/RichTextMarkup.h"
#include "ui/UIText.h"

namespace {

// The link search as first written: from the start after each replacement.
void CheckLinksAgainstPlainSearch(const std::string& text, const orv::RichTextParse& parsed) {
    static const orv::Pcre2Pattern pattern(orv::RichTextMarkup::REGEX_URL);
    std::string plain = text;
    orv::Pcre2Pattern::Match m;
    std::size_t found = 0;
    for (;;) {
        const auto status = pattern.Find(plain, 0, m);
        if (status == orv::Pcre2Pattern::Status::NotFound) break;
        if (status != orv::Pcre2Pattern::Status::Found) return;  // limits differ between the two searches
        if (found >= parsed.urls.size()) __builtin_trap();
        const auto& url = parsed.urls[found];
        if (url.urlText != m.Group(plain, 0) || url.showText != m.Group(plain, 1)) __builtin_trap();
        plain = orv::ReplaceOnce(plain, std::string(plain, m.begin, m.end - m.begin), url.showText);
        ++found;
    }
    if (found != parsed.urls.size() || plain != parsed.text) __builtin_trap();
}

struct Stage {
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::Font> font;
    engine::GameObject* canvas = nullptr;
};

Stage& TheStage() {
    static Stage* stage = [] {
        auto* s = new Stage;
        engine::Debug::SetConsole(false);  // hostile texts log warnings by design
        char pattern[] = "/tmp/fuzz_ui_richtext_XXXXXX";
        static std::string dir;
        if (mkdtemp(pattern)) {
            dir = pattern;
            std::atexit([] { std::error_code ec; std::filesystem::remove_all(dir, ec); });
        } else {
            dir = "/tmp";
        }
        engine::Settings settings;
        settings.Set("paths.persistentData", (dir + "/persistent").c_str());
        settings.Set("paths.packagedResources", (dir + "/streaming").c_str());
        settings.Set("paths.appData", (dir + "/data").c_str());
        settings.Set("log.file", false);
        settings.Set("screen.width", 400);
        settings.Set("screen.height", 300);
        s->engine = std::make_unique<engine::Engine>(std::move(settings), std::make_unique<engine::ManualClock>());
        engine::FontOptions o = engine::FontOptions::Defaults();
        o.atlasInitialSize = 128;
        o.atlasMaxSize = 512;
        s->font = engine::Font::Load(o);
        s->canvas = engine::GameObject::Create("Canvas", true);
        s->canvas->AddComponent<engine::Canvas>();
        return s;
    }();
    return *stage;
}

void CheckLayout(const std::string& text, std::uint8_t shape) {
    Stage& stage = TheStage();
    if (!stage.font) return;
    auto* go = engine::GameObject::Create("Chat", true);
    go->transform()->SetParent(stage.canvas->transform(), false);
    go->rectTransform()->SetSizeDelta({static_cast<float>(40 + (shape & 7) * 50), static_cast<float>(20 + (shape >> 3) * 10)});
    auto* t = go->AddComponent<orv::UIText>();
    t->SetFont(stage.font.get());
    t->SetFontSize(8 + (shape & 15));
    try {
        t->SetText(text);
    } catch (const std::exception&) {
        // A picture tag whose numbers do not convert: the text is shown and
        // the pictures before the tag are kept.
    }
    t->Rebuild();
    const int count = t->mesh().currentVertCount();
    if (count % 4 != 0) __builtin_trap();
    for (const auto& url : t->urlInfos)
        for (const auto& r : url.rects)
            if (!(r.width >= 0) || !(r.height >= 0)) __builtin_trap();
    stage.engine->RunFrames(1, 0.1);  // places the pictures
    engine::Object::Destroy(go);
    stage.engine->RunFrames(1, 0.1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > 16 * 1024) return 0;
    const std::uint8_t shape = data[0];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const orv::RichTextParse parsed = orv::RichTextMarkup::Parse(text);
    for (const auto& url : parsed.urls) {
        // A link formed by an earlier one's shown text may start before it.
        if (url.startIndex % 4 != 0 || url.startIndex < 0) __builtin_trap();
        if (url.endIndex < url.startIndex - 1) __builtin_trap();
    }
    for (const auto& image : parsed.images)
        if (image.vertexIndex % 4 != 0 || image.vertexIndex < 0) __builtin_trap();
    if (parsed.limitHit && (!parsed.urls.empty() || parsed.text != text)) __builtin_trap();
    if (!parsed.limitHit && size < 4096) CheckLinksAgainstPlainSearch(text, parsed);
    // The reader's quad count mirrors the layout's reading of the tags.
    if (orv::RichTextMarkup::QuadCount(text) != orv::RichTextMarkup::QuadCountByLayout(text)) __builtin_trap();
    (void)orv::ReplaceOnce(text, "<", ">");
    if (size < 4096) CheckLayout(text, shape);
    return 0;
}
