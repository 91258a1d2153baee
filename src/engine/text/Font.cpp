/*
 * Rasterises glyphs when they are asked for and remembers where each one landed in the atlas. A
 * request runs through RequestGlyphs and AddGlyph, which renders from the face chain, reserves a
 * region, copies the pixels and stores the glyph in glyphs_. Look-ups read that map through two
 * caches, recent_ and the ASCII tables. Regions are kept in pixels, so growth leaves them valid,
 * but UVs depend on the atlas size: a new generation_ marks them stale, and listeners are told
 * once the batch is finished.
 */
#include "engine/text/Font.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "engine/Debug.h"
#include "engine/text/Utf8.h"

namespace engine {
namespace {

// Built on first use, so a listener may be registered even during static initialisation.
std::vector<std::pair<int, Font::RebuiltListener>>& GlobalListeners() {
    static std::vector<std::pair<int, Font::RebuiltListener>> listeners;
    return listeners;
}
int g_nextGlobalId = 1;

std::string IfExists(const char* path) { return std::filesystem::exists(path) ? std::string(path) : std::string(); }

}  // namespace

FontOptions FontOptions::Defaults() {
    FontOptions o;
    o.faces.push_back({"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                       IfExists("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"),
                       IfExists("/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf"),
                       IfExists("/usr/share/fonts/truetype/dejavu/DejaVuSans-BoldOblique.ttf"), 0, nullptr});
    o.faces.push_back({"/usr/share/fonts/truetype/tlwg/Loma.ttf",
                       IfExists("/usr/share/fonts/truetype/tlwg/Loma-Bold.ttf"),
                       IfExists("/usr/share/fonts/truetype/tlwg/Loma-Oblique.ttf"),
                       IfExists("/usr/share/fonts/truetype/tlwg/Loma-BoldOblique.ttf"), 0, nullptr});
    o.faces.push_back({"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", "", "", "", 0, nullptr});
    return o;
}

namespace {
// tried is separate from font so that a chain that failed to load stays null instead of being
// opened again on each call.
struct DefaultFontState {
    std::optional<FontOptions> options;
    std::shared_ptr<Font> font;
    bool tried = false;
};
DefaultFontState& DefaultState() {
    static DefaultFontState state;
    return state;
}

// Load succeeds when any face opens, fallbacks included, so only firstFaceOpened() shows whether
// the primary itself worked.
std::shared_ptr<Font> WithDefaultChain(FontFaceFiles primary, const std::string& name) {
    DefaultFontState& state = DefaultState();
    FontOptions options = state.options ? *state.options : FontOptions::Defaults();
    options.faces.insert(options.faces.begin(), std::move(primary));
    std::shared_ptr<Font> font = Font::Load(options);
    if (font && font->firstFaceOpened()) return font;
    Debug::LogWarning("Font \"" + name + "\" could not be opened; the default font is used");
    return Font::Default();
}
}  // namespace

std::shared_ptr<Font> Font::Default() {
    DefaultFontState& state = DefaultState();
    if (!state.tried) {
        state.tried = true;
        state.font = Load(state.options ? *state.options : FontOptions::Defaults());
    }
    return state.font;
}

// Loads nothing itself: clearing tried makes the next Default() load the new chain. Holders of the
// old font keep it alive through their shared_ptr.
void Font::SetDefaultOptions(FontOptions options) {
    DefaultFontState& state = DefaultState();
    state.options = std::move(options);
    state.font.reset();
    state.tried = false;
}

std::shared_ptr<Font> Font::FromFile(const std::string& path) {
    FontFaceFiles files;
    files.regular = path;
    return WithDefaultChain(std::move(files), path);
}

std::shared_ptr<Font> Font::FromBytes(std::vector<std::uint8_t> bytes, const std::string& name) {
    FontFaceFiles files;
    files.regular = name;
    files.regularBytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
    return WithDefaultChain(std::move(files), name);
}

std::unique_ptr<Font> Font::Load(const FontOptions& options) {
    std::unique_ptr<Font> font(new Font(options));
    if (font->faces_.empty()) {
        spdlog::error("Font: none of the {} font faces could be opened", options.faces.size());
        return nullptr;
    }
    return font;
}

Font::Font(const FontOptions& options)
    : faces_(options.faces), atlas_(options.atlasInitialSize, options.atlasMaxSize) {}

Font::~Font() = default;

// The slow path of TryGetGlyph. A hit overwrites whatever key held the slot; the mask works as a
// modulo because kRecentSlots is a power of two.
bool Font::FindGlyph(std::uint64_t packed, Glyph& out) const {
    const auto it = glyphs_.find(packed);
    if (it == glyphs_.end()) return false;
    RecentSlot& slot = recent_[KeyHash()(packed) & (kRecentSlots - 1)];
    slot.key = packed;
    slot.glyph = it->second;
    out = it->second;
    return true;
}

// Full and Failed leave glyphs_ untouched, so the caller can make room and call again with the
// same key. A glyph without pixels still succeeds, with an empty region, and its advance is
// recorded.
Font::AddResult Font::AddGlyph(const GlyphKey& key) {
    const int size = ClampSize(key.size);
    int entry = faces_.FindEntry(key.ch);
    if (entry < 0) entry = 0;  // the primary face's missing-glyph box
    RenderedGlyph rg;
    if (!faces_.Render(entry, key.ch, size, key.style, rg)) return AddResult::Failed;
    FontAtlas::Region region;
    if (!atlas_.Allocate(rg.width, rg.rows, region)) return AddResult::Full;
    atlas_.Blit(region, rg.topRow, rg.pitch);
    Glyph g;
    g.advance = rg.advance;
    g.minX = rg.left;
    g.maxX = rg.left + rg.width;
    // The box is measured upwards: a top of 9 with 12 rows gives maxY 9 and minY -3.
    g.maxY = rg.top;
    g.minY = rg.top - rg.rows;
    g.region = region;
    glyphs_[PackKey(key)] = g;
    // Makes the ASCII tables stale, since one of them may have recorded this character as absent.
    if (key.ch < AsciiGlyphs::kEnd) ++asciiAdded_;
    return AddResult::Added;
}

// The slow path of AsciiGlyphsAt. It remembers the size as asked, because that is what the fast
// path compares: repeated calls with 600 match there, although the table itself is the one for
// 512.
const Font::AsciiGlyphs& Font::FindAsciiGlyphs(int size, FontStyle style) const {
    const int id = AsciiTableId(size, style);
    lastAsciiSize_ = size;
    lastAsciiStyle_ = style;
    size = ClampSize(size);
    auto it = asciiTables_.find(id);
    if (it == asciiTables_.end()) {
        // Dropping the tables frees the one lastAscii_ points to, so the pointer is cleared with
        // them. References returned earlier end here too.
        if (asciiTables_.size() >= kMaxAsciiTables) {
            asciiTables_.clear();
            lastAscii_ = nullptr;
        }
        it = asciiTables_.emplace(id, std::make_unique<AsciiGlyphs>()).first;
    }
    AsciiGlyphs& table = *it->second;
    lastAscii_ = &table;
    // A new table has generation 0 while the font starts at 1, so it cannot pass this test
    // unfilled.
    if (table.generation == generation_ && table.asciiAdded == asciiAdded_) return table;
    // Stale (or new): refilled from the glyph map, as TryGetGlyph would answer.
    const float uScale = 1.0f / static_cast<float>(atlas_.width());
    const float vScale = 1.0f / static_cast<float>(atlas_.height());
    for (char32_t ch = AsciiGlyphs::kFirst; ch < AsciiGlyphs::kEnd; ++ch) {
        const auto g = glyphs_.find(PackKey({ch, size, style}));
        const bool present = g != glyphs_.end();
        table.glyphs[ch] =
            present ? ToLayoutGlyph(g->second, static_cast<float>(g->second.advance), uScale, vScale) : LayoutGlyph{};
        // An absent glyph has a zero advance as well, so its state is 2; a present one has 1, or 3
        // when its advance is zero.
        table.state[ch] = static_cast<std::uint8_t>((present ? AsciiGlyphs::kPresent : 0) |
                                                    (table.glyphs[ch].advance == 0 ? AsciiGlyphs::kNoAdvance : 0));
    }
    table.generation = generation_;
    table.asciiAdded = asciiAdded_;
    return table;
}

// Tries each missing key in turn: grow while the atlas can, then clear once and restart, then
// leave the glyph out with a warning. Repeated keys cost nothing more, as the first one has
// already filled the map.
void Font::RequestGlyphs(std::span<const GlyphKey> keys) {
    if (faces_.empty()) return;
    const std::uint64_t startGeneration = generation_;
    bool rebuilt = false;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const GlyphKey& key = keys[i];
        if (glyphs_.count(PackKey(key)) != 0) continue;
        // A Failed glyph is not stored, so the next request for it renders again.
        AddResult r = AddGlyph(key);
        while (r == AddResult::Full && atlas_.CanGrow()) {
            atlas_.Grow();
            // Growing keeps the pixels and regions in place, but the UV divisor changes: x 64 is u
            // 0.25 at width 256 and 0.125 at 512.
            ++generation_;
            r = AddGlyph(key);
        }
        // The flag allows one restart per call; without it, a batch too big for the atlas would
        // clear and refill forever.
        if (r == AddResult::Full && !rebuilt) {
            // Full at the largest size: start over with only this batch's glyphs.
            rebuilt = true;
            glyphs_.clear();
            // TryGetGlyph looks here before glyphs_, so slots left filled would return regions of
            // the wiped atlas. The ASCII tables need no such step, as the new generation outdates
            // them.
            std::fill(recent_.begin(), recent_.end(), RecentSlot{});
            atlas_.Clear();
            ++generation_;
            i = static_cast<std::size_t>(-1);  // the loop's ++ restarts at the first key
            continue;
        }
        if (r == AddResult::Full) {
            spdlog::warn("Font atlas full at {}x{}: glyph U+{:04X} size {} left out", atlas_.width(),
                         atlas_.height(), static_cast<unsigned>(key.ch), key.size);
        }
    }
    // Told after the loop, so listeners find the whole batch in place. The starting generation is
    // a local, so a request made from inside a listener judges its own changes.
    if (generation_ != startGeneration) NotifyRebuilt();
}

void Font::RequestCharactersInTexture(std::string_view text, int size, FontStyle style) {
    std::vector<GlyphKey> keys;
    // The byte count is an upper limit for the number of characters, so the list does not
    // reallocate.
    keys.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) keys.push_back({utf8::Next(text, pos), size, style});
    RequestGlyphs(keys);
}

// On false, info is left as it was. The UVs are computed after the request, so they fit the atlas
// even if it has just grown.
bool Font::GetCharacterInfo(char32_t ch, CharacterInfo& info, int size, FontStyle style) {
    const GlyphKey key{ch, size, style};
    Glyph g;
    if (!TryGetGlyph(key, g)) {
        RequestGlyphs(std::span<const GlyphKey>(&key, 1));
        if (!TryGetGlyph(key, g)) return false;
    }
    info = CharacterInfo{};
    info.index = ch;
    info.size = ClampSize(size);
    info.style = style;
    info.advance = g.advance;
    info.minX = g.minX;
    info.maxX = g.maxX;
    info.minY = g.minY;
    info.maxY = g.maxY;
    const float iw = 1.0f / static_cast<float>(atlas_.width()), ih = 1.0f / static_cast<float>(atlas_.height());
    // With a width of 256, a region at x 64 that is 16 wide gives u0 0.25 and u1 0.3125.
    const float u0 = g.region.x * iw, u1 = (g.region.x + g.region.width) * iw;
    const float v0 = g.region.y * ih, v1 = (g.region.y + g.region.height) * ih;
    info.uvBottomLeft = {u0, v0};
    info.uvBottomRight = {u1, v0};
    info.uvTopRight = {u1, v1};
    info.uvTopLeft = {u0, v1};
    return true;
}

// False also for characters that AddGlyph would draw as the missing-glyph box.
bool Font::HasCharacter(char32_t ch) const { return faces_.FindEntry(ch) >= 0; }

// metrics_ is keyed by the clamped size, while the one-entry cache keeps the asked size, which
// GetLineMetrics compares.
FontLineMetrics Font::FindLineMetrics(int size) {
    const int asked = size;
    size = ClampSize(size);
    const auto it = metrics_.find(size);
    FontLineMetrics m;
    if (it != metrics_.end()) {
        m = it->second;
    } else {
        m = faces_.LineMetrics(size);
        metrics_.emplace(size, m);
    }
    lastMetricsSize_ = asked;  // metrics of a size never change
    lastMetrics_ = m;
    return m;
}

int Font::AddTextureRebuiltListener(RebuiltListener listener) {
    listeners_.emplace_back(nextListenerId_, std::move(listener));
    return nextListenerId_++;
}

void Font::RemoveTextureRebuiltListener(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

// These ids are counted apart from each font's own, so an id must go back to the matching Remove
// method; the other could drop a different listener.
int Font::AddGlobalTextureRebuiltListener(RebuiltListener listener) {
    GlobalListeners().emplace_back(g_nextGlobalId, std::move(listener));
    return g_nextGlobalId++;
}

void Font::RemoveGlobalTextureRebuiltListener(int id) {
    std::erase_if(GlobalListeners(), [id](const auto& l) { return l.first == id; });
}

// The id counter keeps running, so an id from before the reset cannot remove a later listener.
void Font::ResetGlobalListeners() { GlobalListeners().clear(); }

void Font::NotifyRebuilt() {
    // Copies: a listener may add or remove listeners, or request glyphs again.
    const auto own = listeners_;
    for (const auto& l : own) l.second(*this);
    // Copied after the font's own listeners ran, so a global listener they add is called in this
    // round.
    const auto global = GlobalListeners();
    for (const auto& l : global) l.second(*this);
}

}  // namespace engine
