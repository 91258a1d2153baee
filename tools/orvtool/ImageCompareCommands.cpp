// compare-images: a picture against its stored reference, pixel by pixel,
// with a per-channel tolerance and a number of pixels allowed beyond it;
// prints the worst pixels and writes a difference image when they differ.
#include <CLI/CLI.hpp>
#include <SDL.h>
#include <SDL_image.h>

#include <iostream>
#include <stdexcept>

#include "orvtool/Commands.h"
#include "orvtool/ImageCompare.h"

namespace orvtool {

namespace {

// Loads two pictures into tightly packed RGBA buffers, compares them and turns the result into
// printed lines, an optional PNG and an exception on mismatch. RunCompare drives this: a size
// mismatch ends it at once, a match prints one line and returns, and a difference prints the worst
// pixels, saves the image if a path was given and then throws. SDL surfaces exist only inside the
// load and save helpers, which free them before they return or throw for a failed SDL call.
RgbaImage LoadRgba(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) throw std::runtime_error("cannot read the picture " + path + ": " + IMG_GetError());
    // Converts whatever layout the file had, so that the bytes lie in memory as R, G, B, A on
    // either byte order.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    // Freed before the result is tested, so a failed conversion does not leak the loaded surface.
    SDL_FreeSurface(loaded);
    if (!rgba) throw std::runtime_error("cannot convert the picture " + path + ": " + SDL_GetError());
    RgbaImage image{rgba->w, rgba->h, std::vector<std::uint8_t>(std::size_t(rgba->w) * std::size_t(rgba->h) * 4)};
    const auto* bytes = static_cast<const std::uint8_t*>(rgba->pixels);
    // Copied row by row because a surface row may be padded: a width of 3 needs 12 bytes, while
    // the pitch may be larger.
    for (int y = 0; y < rgba->h; ++y)
        std::copy_n(bytes + std::size_t(y) * std::size_t(rgba->pitch), std::size_t(rgba->w) * 4,
                    image.pixels.begin() + std::ptrdiff_t(std::size_t(y) * std::size_t(rgba->w) * 4));
    SDL_FreeSurface(rgba);
    return image;
}

void SavePng(const RgbaImage& image, const std::string& path) {
    // The surface borrows the pixels without copying them, so the image must outlive it, and
    // freeing the surface leaves them alone. The cast is needed because SDL takes a non-const
    // pointer.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.pixels.data()),
                                                              image.width, image.height, 32, image.width * 4,
                                                              SDL_PIXELFORMAT_RGBA32);
    const bool ok = surface && IMG_SavePNG(surface, path.c_str()) == 0;
    if (surface) SDL_FreeSurface(surface);
    if (!ok) throw std::runtime_error("cannot write the difference image " + path + ": " + IMG_GetError());
}

std::string Rgba(const std::uint8_t* p) {
    return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]) + "," + std::to_string(p[3]);
}

// By default a channel difference of 8 still counts as equal and 9 does not, and a single pixel
// beyond that fails the comparison.
struct CompareOptions {
    std::string expected, actual, diff;
    int tolerance = 8;
    std::int64_t allowed = 0;
    std::size_t worst = 5;
};

void RunCompare(const CompareOptions& o) {
    const RgbaImage expected = LoadRgba(o.expected);
    const RgbaImage actual = LoadRgba(o.actual);
    const ImageComparison c = CompareImages(expected, actual, o.tolerance, o.worst);
    // Handled apart from other differences, since no pixels were compared and there are no counts
    // to print.
    if (!c.sameSize) {
        throw std::runtime_error(o.actual + " is " + std::to_string(actual.width) + "x" +
                                 std::to_string(actual.height) + ", its reference " + o.expected + " is " +
                                 std::to_string(expected.width) + "x" + std::to_string(expected.height));
    }
    const std::string counts = std::to_string(c.differing) + " pixels beyond " + std::to_string(o.tolerance) +
                               " (allowed " + std::to_string(o.allowed) + "), largest difference " +
                               std::to_string(c.largestDelta);
    // The limit itself still matches: with 10 allowed, 10 differing pixels pass and 11 fail.
    if (c.differing <= o.allowed) {
        std::cout << o.actual << ": matches " << o.expected << ": " << counts << "\n";
        return;
    }
    std::cout << o.actual << ": DIFFERS from " << o.expected << ": " << counts << "\n";
    for (const PixelDifference& d : c.worst)
        std::cout << "  (" << d.x << ", " << d.y << ") expected " << Rgba(d.expected) << " got " << Rgba(d.actual)
                  << " (difference " << d.delta << ")\n";
    if (!o.diff.empty()) {
        // Takes the same tolerance as the comparison, so the red pixels are the counted ones.
        SavePng(DifferenceImage(expected, actual, o.tolerance), o.diff);
        std::cout << "  difference image (red: beyond the tolerance): " << o.diff << "\n";
    }
    // Thrown last, after the details and the difference image are out, so that a failed run leaves
    // something to look at.
    throw std::runtime_error(o.actual + " differs from its reference");
}

}  // namespace

void RegisterImageCompareCommands(CLI::App& app) {
    // Static because CLI11 writes into it while parsing and the callback, which captures nothing,
    // reads it later, both after this function has returned.
    static CompareOptions options;
    CLI::App* cmd = app.add_subcommand("compare-images", "Compare a picture with its reference; exit 1 when they differ");
    cmd->add_option("expected", options.expected, "reference picture (PNG)")->required()->check(CLI::ExistingFile);
    cmd->add_option("actual", options.actual, "picture to check (PNG)")->required()->check(CLI::ExistingFile);
    cmd->add_option("--tolerance", options.tolerance, "largest difference of a channel that still counts as equal")
        ->check(CLI::Range(0, 255));
    cmd->add_option("--allowed-pixels", options.allowed, "pixels that may be beyond the tolerance")
        ->check(CLI::NonNegativeNumber);
    cmd->add_option("--worst", options.worst, "how many of the worst pixels to print");
    cmd->add_option("--diff", options.diff, "write a difference image here when they differ");
    cmd->callback([] { RunCompare(options); });
}

}  // namespace orvtool
