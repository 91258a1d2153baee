/*
 * Composes a character from role picture parts and writes the chosen animation frames as single
 * PNGs or one sheet, with a JSON that locates each frame. ExportCharacter points the static
 * RolePicManager at the folder PictureSource provides, loads and combines the parts, and tints a
 * colour table. It then sends each frame through MakeFrame, optional sheet layout and Png. The
 * manager and the log sink are shared by the whole process, so exports must not overlap. A part
 * that fails to load is recorded as a problem; having no part or no frame at all throws.
 */
#include "orvtool/RolepicExport.h"

#include <unistd.h>

#include <CLI/CLI.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "engine/web/TextureData.h"
#include "orvtool/ToolIO.h"
#include "rolepic/Jmp.h"
#include "rolepic/KelColor.h"
#include "rolepic/RolePicManager.h"
#include "rolepic/RolepicLog.h"

namespace orvtool {

namespace {

namespace fs = std::filesystem;
using orv::ERolePart;

// Runs parallel to kPartOptions and to the ids of the options: entry i gives the kind that ids[i]
// is loaded as. Clothes stands twice because "clothes" and "equip" are separate options that load
// the same kind of picture. A change to one array needs the same change in the other.
constexpr ERolePart kParts[] = {ERolePart::Body,    ERolePart::Hair,    ERolePart::Helm,
                                ERolePart::Wrist,   ERolePart::Boots,   ERolePart::Clothes,
                                ERolePart::Clothes, ERolePart::Weapon,  ERolePart::Cape};
constexpr const char* kPartOptions[] = {"body", "hair", "helm", "wrist", "boots", "clothes", "equip", "weapon", "cape"};
// The colour parts tint codes recolour; Eye and Shadow keep their colours.
constexpr orv::EColorPart kTintedParts[] = {
    orv::EColorPart::Helm,   orv::EColorPart::Hair,  orv::EColorPart::Skin,       orv::EColorPart::Clothes,
    orv::EColorPart::Orna1,  orv::EColorPart::Orna2, orv::EColorPart::Orna3,      orv::EColorPart::Orna4,
    orv::EColorPart::Boots,  orv::EColorPart::Weapon, orv::EColorPart::WeaponOrna, orv::EColorPart::Wrist,
    orv::EColorPart::Cape};
// First animation ids of the poses; a direction is an offset from one of them.
constexpr int kPoseStarts[] = {0, 8, 16, 18, 26, 28, 30, 32, 34, 36, 38, 40, 42, 44, 46, 50};
// The last id exported when neither animations nor poses are chosen; the options themselves accept
// ids up to 255.
constexpr int kLastAnimation = 57;
// Both limits are needed. A sheet of 16384 x 16384 passes the side limit but has 268435456 pixels,
// four times the 67108864 allowed. At four bytes a pixel, the largest sheet takes 256 MiB.
constexpr int64_t kMaxSheetSide = 16384;
constexpr int64_t kMaxSheetPixels = 64LL * 1024 * 1024;

// Returns the last start that is not above a, which relies on kPoseStarts being ascending and
// beginning with 0. Animation 21 belongs to pose 18, as direction 3. Ids from 50 upwards all
// belong to pose 50.
int PoseOf(int a) {
    int pose = 0;
    for (int start : kPoseStarts)
        if (start <= a) pose = start;
    return pose;
}

bool IsArchive(const fs::path& path) { return path.extension() == ".jmxa"; }

// The archive registry reads <data>/Jma; a folder of archives with another
// name, or a single archive, is linked into a private folder of that shape.
class PictureSource {
public:
    // The order of the tests matters: a folder that contains the Jma folder is used as it is, then
    // a folder that itself has that name, and only then is a folder taken as a loose set of
    // archives. The error_code overloads turn a path that does not exist into false, so it reaches
    // the message at the end.
    explicit PictureSource(const fs::path& source) {
        std::error_code ec;
        if (fs::is_directory(source / orv::RolePicManager::kFolderName, ec)) {
            data_ = source;
        } else if (fs::is_directory(source, ec) && source.filename() == orv::RolePicManager::kFolderName) {
            data_ = source.parent_path();
        } else if (fs::is_directory(source, ec)) {
            // A path such as "data/Jma/" with a trailing slash has an empty filename and comes
            // here as well. It is staged through links, so the same archives are found.
            Stage();
            for (const auto& item : fs::directory_iterator(source))
                if (item.is_regular_file() && IsArchive(item.path())) Link(item.path());
        } else if (fs::is_regular_file(source, ec) && IsArchive(source)) {
            Stage();
            Link(source);
        } else {
            throw std::runtime_error(source.string() + " is neither a folder of archives nor a .jmxa archive");
        }
    }
    // remove_all deletes the links and not the archives they point to. Its error is ignored
    // because a destructor must not throw, and a leftover folder is cleared by Stage when its name
    // comes up again.
    ~PictureSource() {
        std::error_code ec;
        if (stage_) fs::remove_all(*stage_, ec);
    }
    // A copy would hold the same stage path, and the first of the two to be destroyed would delete
    // the folder the other still uses.
    PictureSource(const PictureSource&) = delete;
    PictureSource& operator=(const PictureSource&) = delete;
    const fs::path& data() const { return data_; }

private:
    // The process id keeps exports running side by side in separate folders. Ids are reused, so a
    // folder left under the same name is removed first; otherwise create_symlink would fail on
    // names that already exist.
    void Stage() {
        stage_ = fs::temp_directory_path() / ("orvtool-export-" + std::to_string(::getpid()));
        std::error_code ec;
        fs::remove_all(*stage_, ec);
        fs::create_directories(*stage_ / orv::RolePicManager::kFolderName);
        data_ = *stage_;
    }
    void Link(const fs::path& archive) {
        // The target has to be absolute, because a relative link is resolved from the folder that
        // holds the link and not from the current directory.
        fs::create_symlink(fs::absolute(archive), *stage_ / orv::RolePicManager::kFolderName / archive.filename());
    }

    fs::path data_;
    // Set only when a temporary folder was made. The destructor relies on this to leave a data
    // folder given by the user alone.
    std::optional<fs::path> stage_;
};

// nullopt means the file could not be opened; an empty file gives an empty vector.
std::optional<std::vector<uint8_t>> ReadWholeFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes to a ".part" file beside the target and renames it, so a write that is seen to fail
// leaves an earlier file in place. The inner block closes the stream before the rename, so its
// buffer has been flushed by then.
void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    const fs::path part = path.string() + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) throw std::runtime_error("cannot write " + path.string());
    }
    fs::rename(part, path);
}

// One exported frame: RGBA rows top-down, and where it sits in its frame.
struct Frame {
    int animation = 0, frame = 0;
    // Set when the animation has no frames of its own: the id of the animation whose frames were
    // flipped to make this one.
    std::optional<int> mirroredFrom;
    int frameWidth = 0, frameHeight = 0;
    int offsetX = 0, offsetY = 0;  // the image's top-left within the full frame
    int width = 0, height = 0;
    // Taken from the picture without clamping, so it may reach outside the frame; for a mirrored
    // frame, dataX is already flipped. With cropping, the clamped part of this rectangle is the
    // exported image.
    int dataX = 0, dataY = 0, dataWidth = 0, dataHeight = 0;  // stored rectangle within the full frame
    std::vector<uint8_t> rgba;
    // The place in the sheet, which stays 0, 0 when frames are written as single files. In sheet
    // mode file stays empty instead, and Json then leaves it out.
    int sheetX = 0, sheetY = 0;
    std::string file;
};

// The raw RGB of the frame (bottom-up, as the drawing code makes it) with
// alpha from the frame's stored pixels, turned top-down and, for a shared
// direction, mirrored.
Frame MakeFrame(orv::Jmp& jmp, const orv::ColorTable& colors, int source, int f, bool mirror, bool crop) {
    const orv::BmpPtr b = jmp.GetBmp(source, f);
    const std::vector<uint8_t>* raw = jmp.GetRawData(colors, source, f);
    Frame out;
    // The default Frame has a frameWidth of 0, by which the caller knows to skip it.
    if (!b || !raw) return out;
    const int w = b->width, h = b->height;
    std::vector<uint8_t> full(static_cast<size_t>(w) * h * 4);
    for (int r = 0; r < h; ++r) {           // r counts from the bottom, as in the raw buffer
        for (int c = 0; c < w; ++c) {
            // The raw buffer has three bytes per pixel and no padding between rows. Its row 0 is
            // the bottom one, so in a frame 4 rows high r = 0 goes to y = 3.
            const size_t from = 3 * (static_cast<size_t>(r) * w + c);
            const int y = h - 1 - r;         // top-down
            const int x = mirror ? w - 1 - c : c;
            uint8_t* to = &full[(static_cast<size_t>(y) * w + x) * 4];
            std::copy_n(raw->begin() + static_cast<std::ptrdiff_t>(from), 3, to);
            // dx is taken from c and not from x, because the stored rectangle is given in
            // unmirrored columns. With x, a mirrored frame would get its alpha from the wrong
            // side. dy uses y, since dataOffsetY counts from the top.
            const int dy = y - b->dataOffsetY, dx = c - b->dataOffsetX;
            bool covered = dx >= 0 && dx < b->dataWidth && dy >= 0 && dy < b->dataHeight;
            if (covered) {
                const uint8_t v = b->data[static_cast<size_t>(dy) * b->dataWidth + dx];
                // A pixel is opaque only inside the stored rectangle and where the stored value is
                // none of 0, 254 and 255. The others keep their copied RGB but get alpha 0.
                covered = v != 0 && v != 254 && v != 255;
            }
            to[3] = covered ? 255 : 0;
        }
    }
    out.frameWidth = w;
    out.frameHeight = h;
    // Mirroring moves the rectangle's left edge to where its right edge was, counted from the
    // other side. In a frame 100 wide, offset 10 and width 30 give 100 - 10 - 30 = 60, so columns
    // 10 to 39 become 60 to 89.
    out.dataX = mirror ? w - b->dataOffsetX - b->dataWidth : b->dataOffsetX;
    out.dataY = b->dataOffsetY;
    out.dataWidth = b->dataWidth;
    out.dataHeight = b->dataHeight;
    if (!crop) {
        out.width = w;
        out.height = h;
        out.rgba = std::move(full);
        return out;
    }
    // Both edges are clamped to the frame before they are subtracted. With dataX -5 and dataWidth
    // 20, the offset is 0 and the width 15. A rectangle wholly outside gives width or height 0,
    // which the caller skips.
    out.offsetX = std::clamp(out.dataX, 0, w);
    out.offsetY = std::clamp(out.dataY, 0, h);
    out.width = std::clamp(out.dataX + out.dataWidth, 0, w) - out.offsetX;
    out.height = std::clamp(out.dataY + out.dataHeight, 0, h) - out.offsetY;
    out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
    for (int y = 0; y < out.height; ++y)
        std::copy_n(full.begin() + static_cast<std::ptrdiff_t>((static_cast<size_t>(y + out.offsetY) * w + out.offsetX) * 4),
                    static_cast<size_t>(out.width) * 4,
                    out.rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * out.width * 4));
    return out;
}

// PNG of top-down RGBA rows (the encoder takes them bottom-up).
std::vector<uint8_t> Png(int width, int height, const std::vector<uint8_t>& rgba) {
    engine::TextureData data;
    data.width = width;
    data.height = height;
    data.pixels.resize(rgba.size());
    const size_t row = static_cast<size_t>(width) * 4;
    // Row 0 of the input goes to the last row of the texture and so on upwards; the pixels within
    // a row keep their order.
    for (int y = 0; y < height; ++y)
        std::copy_n(rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * row), row,
                    data.pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(height - 1 - y) * row));
    std::vector<uint8_t> png = engine::EncodePng(data);
    // An empty result is how a failed encoding shows; it is turned into an exception here so that
    // no empty PNG gets written.
    if (png.empty()) throw std::runtime_error("cannot encode a PNG of " + std::to_string(width) + " x " +
                                              std::to_string(height) + " pixels");
    return png;
}

// Joins the listed animations with all directions of the listed poses, or takes 0 to
// kLastAnimation when both lists are empty, and then filters by direction. The result is ascending
// and free of duplicates.
std::vector<int> ChosenAnimations(const RolepicExportOptions& o) {
    std::vector<int> list = o.animations;
    for (int pose : o.poses) {
        const int directions = orv::Jmp::GetPoseDirCount(pose);
        for (int d = 0; d < directions; ++d) list.push_back(pose + d);
    }
    if (o.animations.empty() && o.poses.empty())
        for (int a = 0; a <= kLastAnimation; ++a) list.push_back(a);
    // The filter also applies to animations listed by id: 21 is direction 3 of pose 18 and is
    // dropped unless 3 was asked for. An empty direction list keeps everything, and a filter that
    // matches nothing leaves the list empty.
    if (!o.directions.empty()) {
        std::erase_if(list, [&](int a) {
            return std::find(o.directions.begin(), o.directions.end(), a - PoseOf(a)) == o.directions.end();
        });
    }
    // The sheet layout starts a new row whenever the animation changes, and single files are named
    // by animation and frame. A repeated id, as when --animations and --poses overlap, would
    // export the same frames twice.
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
    return list;
}

// The text is put together by hand without escaping. That holds because the strings written are
// fixed option names, "sheet.png", and file names made of two numbers. Text from the user would
// need escaping first.
std::string Json(const RolepicExportOptions& o, const orv::Jmp& jmp, const std::vector<Frame>& frames,
                 const std::string& sheet, int sheetWidth, int sheetHeight) {
    std::ostringstream j;
    j << "{\n  \"picture\": {\"width\": " << jmp.width << ", \"height\": " << jmp.height << "},\n  \"parts\": {";
    for (size_t i = 0; i < o.ids.size(); ++i) j << (i ? ", " : "") << '"' << kPartOptions[i] << "\": " << o.ids[i];
    j << "},\n  \"tints\": ";
    if (o.tints) {
        j << '[';
        for (size_t i = 0; i < o.tints->size(); ++i) j << (i ? ", " : "") << (*o.tints)[i];
        j << ']';
    } else {
        j << "null";
    }
    j << ",\n  \"cropped\": " << (o.crop ? "true" : "false");
    if (!sheet.empty())
        j << ",\n  \"sheet\": {\"file\": \"" << sheet << "\", \"width\": " << sheetWidth << ", \"height\": " << sheetHeight
          << "}";
    j << ",\n  \"frames\": [";
    for (size_t i = 0; i < frames.size(); ++i) {
        const Frame& f = frames[i];
        j << (i ? ",\n" : "\n") << "    {\"key\": " << orv::FrameKey(f.animation, f.frame) << ", \"animation\": " << f.animation
          << ", \"frame\": " << f.frame;
        if (!f.file.empty()) j << ", \"file\": \"" << f.file << '"';
        // x and y locate the image in the sheet, while the offsets and "data" are positions in the
        // full frame. A reader that draws a cropped frame has to add offsetX and offsetY to put it
        // back in place.
        j << ", \"x\": " << f.sheetX << ", \"y\": " << f.sheetY << ", \"width\": " << f.width << ", \"height\": " << f.height
          << ", \"offsetX\": " << f.offsetX << ", \"offsetY\": " << f.offsetY << ", \"frameWidth\": " << f.frameWidth
          << ", \"frameHeight\": " << f.frameHeight << ", \"data\": [" << f.dataX << ", " << f.dataY << ", "
          << f.dataWidth << ", " << f.dataHeight << "]";
        if (f.mirroredFrom) j << ", \"mirroredFrom\": " << *f.mirroredFrom;
        j << '}';
    }
    j << "\n  ]\n}\n";
    return j.str();
}

// Five decimal codes separated by commas.
std::array<int, 5> ParseTints(const std::string& text) {
    // Splits at commas and requires each item to be a whole number: an empty item makes stoi
    // throw, "3x" is used only in part, and both are refused. The test of n comes before the
    // store, so a sixth code cannot write past the array. Too few codes are caught after the loop.
    std::array<int, 5> codes{};
    std::stringstream in(text);
    size_t n = 0;
    for (std::string item; std::getline(in, item, ',');) {
        size_t used = 0;
        int value = 0;
        try {
            value = std::stoi(item, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        if (used == 0 || used != item.size() || value < 0 || n >= codes.size())
            throw UsageError("--tints takes five non-negative codes T1,T2,T3,T4,T5, not \"" + text + "\"");
        codes[n++] = value;
    }
    if (n != codes.size()) throw UsageError("--tints takes five codes T1,T2,T3,T4,T5, not \"" + text + "\"");
    return codes;
}

}  // namespace

RolepicExportResult ExportCharacter(const RolepicExportOptions& o) {
    RolepicExportResult result;
    // Has to live until the manager is done with the archives, because its destructor removes a
    // staged folder.
    const PictureSource source(o.source);
    // Clears what an earlier export in the same process may have left in the static manager,
    // before the new path and reader are set.
    orv::RolePicManager::Reset();
    orv::RolePicManager::SetPersistentDataPath(source.data());
    // The default lies beside the archives' folder. A staged source has links to archives only, so
    // its pictures in the first pack need the path to be given explicitly.
    const fs::path firstPack = o.firstPack.empty() ? source.data() / "FirstPack" / "JMA_FIRSTPACK" : fs::path(o.firstPack);
    // The path is captured by value because the manager holds the reader beyond this statement.
    // Any other name, and a first pack that cannot be opened, are answered with nullopt.
    orv::RolePicManager::SetPackagedFileReader([firstPack](const std::string& name) -> std::optional<std::vector<uint8_t>> {
        if (name != orv::RolePicManager::kFirstPackName) return std::nullopt;
        return ReadWholeFile(firstPack);
    });
    // Only messages of level Error become problems. The sink writes to result by reference, so it
    // must not stay installed once this function has ended.
    orv::RolepicLog::SetSink([&result](orv::RolepicLogLevel level, const std::string& text) {
        if (level == orv::RolepicLogLevel::Error) result.problems.push_back(text);
    });
    // Takes the sink out on every way out, exceptions included. It is declared after result and so
    // destroyed before it.
    struct SinkReset {
        ~SinkReset() { orv::RolepicLog::SetSink({}); }
    } sinkReset;
    // Comes after the path, the reader and the sink are set, so that Init can use the first two
    // and its errors end up in result.problems.
    orv::RolePicManager::Init();

    std::vector<std::shared_ptr<orv::Jmp>> parts;
    for (size_t i = 0; i < o.ids.size(); ++i) {
        try {
            parts.push_back(orv::RolePicManager::Get(kParts[i], o.ids[i], std::nullopt));
        } catch (const std::exception& e) {
            result.problems.push_back(std::string(kPartOptions[i]) + " " + std::to_string(o.ids[i]) + ": " + e.what());
            // The null keeps later parts at their own positions, so the order handed to Combine
            // always matches kParts.
            parts.push_back(nullptr);
        }
    }
    // These pointers are borrowed; parts owns the pictures and has to outlive the Combine call.
    std::vector<const orv::Jmp*> order;
    for (const auto& p : parts) order.push_back(p.get());
    std::shared_ptr<orv::Jmp> jmp = orv::Jmp::Combine(std::span<const orv::Jmp* const>(order.data(), order.size()));
    if (!jmp) throw std::runtime_error("nothing to export: none of the parts was found");
    // The codes are applied to this table, and MakeFrame passes it on to GetRawData. Without
    // --tints the picture's own colours are used unchanged.
    orv::ColorTable colors = jmp->colorTable;
    if (o.tints)
        for (orv::EColorPart part : kTintedParts)
            orv::KelColor::Tint(colors, part, (*o.tints)[0], (*o.tints)[1], (*o.tints)[2], (*o.tints)[3], (*o.tints)[4]);

    std::vector<Frame> frames;
    for (int a : ChosenAnimations(o)) {
        // An animation without frames borrows those of its mirror counterpart if that has some. If
        // neither has any, from stays a and the loop below runs zero times.
        int from = a;
        if (jmp->GetAnimationFrameCount(a) == 0) {
            const int mirror = orv::Jmp::GetAnimationMirrorId(a, false);
            if (mirror != a && jmp->GetAnimationFrameCount(mirror) > 0) from = mirror;
        }
        for (int f = 0; f < jmp->GetAnimationFrameCount(from); ++f) {
            // from != a doubles as the mirror flag: borrowed frames are flipped, own frames are
            // not.
            Frame frame = MakeFrame(*jmp, colors, from, f, from != a, o.crop);
            if (frame.frameWidth == 0 || frame.width == 0 || frame.height == 0) continue;  // nothing stored
            frame.animation = a;
            // The number in the source animation is kept even when earlier frames were skipped, so
            // the exported numbers may have gaps.
            frame.frame = f;
            if (from != a) frame.mirroredFrom = from;
            frames.push_back(std::move(frame));
        }
    }
    // Checked before the output folder is created, so an export without frames leaves nothing
    // behind.
    if (frames.empty()) throw std::runtime_error("nothing to export: the character has no frames for those poses");

    fs::create_directories(o.output);
    const fs::path out(o.output);
    std::string sheetName;
    int sheetWidth = 0, sheetHeight = 0;
    if (o.sheet) {
        // One row per animation, its frames left to right.
        int64_t width = 0, height = 0, rowWidth = 0, rowHeight = 0;
        // Frames 40 x 60 and 50 x 70 of one animation, then one of 30 x 20 of the next, are placed
        // at (0, 0), (40, 0) and (0, 70). The sheet becomes 90 x 90: the widest row by the sum of
        // the row heights.
        int rowAnimation = frames.front().animation;
        for (Frame& f : frames) {
            if (f.animation != rowAnimation) {
                height += rowHeight;
                rowWidth = rowHeight = 0;
                rowAnimation = f.animation;
            }
            f.sheetX = static_cast<int>(rowWidth);
            f.sheetY = static_cast<int>(height);
            rowWidth += f.width;
            rowHeight = std::max<int64_t>(rowHeight, f.height);
            width = std::max(width, rowWidth);
            // Tested after each frame, so the totals are within the limit when the next position
            // is cast to int.
            if (width > kMaxSheetSide || height + rowHeight > kMaxSheetSide)
                throw std::runtime_error("the sheet would exceed " + std::to_string(kMaxSheetSide) +
                                         " pixels a side; export fewer poses or single frames");
        }
        // The loop closes a row only when the animation changes, so the last row's height is added
        // here.
        height += rowHeight;
        if (width * height > kMaxSheetPixels)
            throw std::runtime_error("the sheet would be " + std::to_string(width) + " x " + std::to_string(height) +
                                     " pixels; export fewer poses or single frames");
        sheetWidth = static_cast<int>(width);
        sheetHeight = static_cast<int>(height);
        std::vector<uint8_t> sheet(static_cast<size_t>(width * height) * 4, 0);  // uncovered: transparent
        for (const Frame& f : frames)
            for (int y = 0; y < f.height; ++y)
                std::copy_n(f.rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * f.width * 4),
                            static_cast<size_t>(f.width) * 4,
                            sheet.begin() + static_cast<std::ptrdiff_t>(
                                ((static_cast<size_t>(f.sheetY) + y) * static_cast<size_t>(width) + f.sheetX) * 4));
        sheetName = "sheet.png";
        WriteBytes(out / sheetName, Png(sheetWidth, sheetHeight, sheet));
        result.files.push_back((out / sheetName).string());
    } else {
        for (Frame& f : frames) {
            // Frame 2 of animation 8 becomes "8_2.png". The names cannot clash because
            // ChosenAnimations removes duplicates.
            f.file = std::to_string(f.animation) + "_" + std::to_string(f.frame) + ".png";
            WriteBytes(out / f.file, Png(f.width, f.height, f.rgba));
            result.files.push_back((out / f.file).string());
        }
    }
    // Built only now, because the loops above fill in the sheet positions or the file names it
    // lists. It is also written after the images it refers to.
    const std::string json = Json(o, *jmp, frames, sheetName, sheetWidth, sheetHeight);
    const fs::path jsonPath = out / (o.sheet ? "sheet.json" : "frames.json");
    WriteBytes(jsonPath, std::vector<uint8_t>(json.begin(), json.end()));
    result.files.push_back(jsonPath.string());
    result.frames = frames.size();
    // Lets go of the manager's state while a staged folder still exists; source removes that
    // folder on return.
    orv::RolePicManager::Reset();
    return result;
}

void RegisterRolepicExportCommand(CLI::App& app) {
    auto o = std::make_shared<RolepicExportOptions>();
    auto tints = std::make_shared<std::string>();
    auto* cmd = app.add_subcommand(
        "rolepic-export",
        "write a composed character as PNG frames or a sprite sheet, with a JSON of frame rectangles and offsets");
    cmd->add_option("source", o->source, "data folder with Jma/, folder of .jmxa archives, or one archive")->required();
    cmd->add_option("-o,--output", o->output, "output folder")->required();
    // The options are named after kPartOptions, from "--body" to "--cape", and ExportCharacter
    // reads the ids by the same index. The ids must not outnumber the entries of that array.
    for (size_t i = 0; i < o->ids.size(); ++i)
        cmd->add_option(std::string("--") + kPartOptions[i], o->ids[i], std::string(kPartOptions[i]) + " picture id");
    cmd->add_option("--tints", *tints, "the five tint codes as T1,T2,T3,T4,T5 (default: untinted colours)");
    cmd->add_option("--animations", o->animations, "animation ids, comma separated")->delimiter(',')->check(CLI::Range(0, 255));
    cmd->add_option("--poses", o->poses, "poses by their first animation id (0 walk, 8 stand, 16 battle, ...)")
        ->delimiter(',')
        ->check(CLI::Range(0, 255));
    cmd->add_option("--directions", o->directions, "directions to keep within each pose (0-7)")
        ->delimiter(',')
        ->check(CLI::Range(0, 7));
    cmd->add_flag("--sheet", o->sheet, "one sprite sheet (sheet.png, sheet.json) instead of one PNG per frame");
    cmd->add_flag("--crop", o->crop, "cut every frame to its stored rectangle");
    cmd->add_option("--first-pack", o->firstPack, "the packaged first pack for package 0");
    cmd->callback([o, tints] {
        // Parsed here and not by CLI11, so malformed codes raise ParseTints' own UsageError. An
        // empty string means the option was not given and leaves the tints unset.
        if (!tints->empty()) o->tints = ParseTints(*tints);
        const RolepicExportResult result = ExportCharacter(*o);
        // Problems are warnings only: a character with a missing part is still written and the
        // command succeeds.
        for (const auto& problem : result.problems) std::cerr << "orvtool: warning: " << problem << "\n";
        std::cout << result.frames << " frames written to " << o->output << " ("
                  << (o->sheet ? "sheet.png, sheet.json" : std::to_string(result.files.size() - 1) + " PNG files, frames.json")
                  << ")\n";
    });
}

}  // namespace orvtool
