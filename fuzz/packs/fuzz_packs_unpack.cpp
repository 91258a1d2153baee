// Unpacks arbitrary bytes as a pack into a temporary save folder, in the
// one-call form, as routines over the bytes and from a pack file. Besides
// crashes, it traps when anything appears beside the save folder or behind
// a link below it that leads outside (an entry name that escaped), when a
// routine never ends, and when a temporary file is left behind.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "packs/CompressManager.h"
#include "packs/PackError.h"

namespace fs = std::filesystem;

namespace {
struct Folders {
    fs::path root;
    fs::path save;
    fs::path outside;
    fs::path packFile;
    Folders() {
        std::string pattern = (fs::temp_directory_path() / "orv-fuzz-unpack-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        root = pattern;
        save = root / "save";
        outside = root / "outside";
        packFile = root / "input.pack";
        fs::create_directories(save / "sub");
        fs::create_directories(outside);
        MakeLinks();
        orv::CompressManager::SetPersistentDataPath(save.string());
    }
    ~Folders() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    // Entry names "out/..." and "sub/leak" meet links that lead outside.
    void MakeLinks() const {
        fs::create_directory_symlink(outside, save / "out");
        fs::create_symlink(outside / "leak.bnd3d", save / "sub" / "leak.bnd3d");
    }
    void CheckAndEmpty() const {
        for (const auto& e : fs::directory_iterator(root)) {
            auto name = e.path().filename();
            if (name != "save" && name != "outside" && name != "input.pack") __builtin_trap();
        }
        if (!fs::is_empty(outside)) __builtin_trap();
        for (const auto& e : fs::recursive_directory_iterator(save)) {
            if (e.path().extension() == ".part") __builtin_trap();
        }
        for (const auto& e : fs::directory_iterator(save)) fs::remove_all(e.path());
        fs::create_directories(save / "sub");
        MakeLinks();
    }
};

void RunRoutine(engine::Routine routine) {
    orv::packs::ManualRoutineLoop loop;
    loop.Start(std::move(routine));
    loop.RunUntilIdle(100000);
    if (loop.LiveCount() != 0) __builtin_trap();  // a routine that never ends
    if (orv::CompressManager::decompressProgress() != 0.0f) __builtin_trap();  // counters cleared
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Folders folders;
    std::vector<uint8_t> pack(data, data + size);
    try {
        orv::CompressManager::DataReadAndDeCompressTest(pack, folders.save.string());
    } catch (const orv::PackError&) {
    }
    folders.CheckAndEmpty();

    {
        std::ofstream out(folders.packFile, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    RunRoutine(orv::CompressManager::UnpackFile(folders.packFile.string(), folders.save.string()));
    folders.CheckAndEmpty();

    orv::packs::ManualRoutineLoop scheduler;
    orv::CompressManager::SetRoutineStarter(scheduler.Starter());
    scheduler.Start(orv::CompressManager::DataReadAndDecompress(std::move(pack)));
    scheduler.RunUntilIdle(100000);
    if (scheduler.LiveCount() != 0) __builtin_trap();
    orv::CompressManager::SetRoutineStarter(nullptr);
    if (orv::CompressManager::decompressProgress() != 0.0f) __builtin_trap();
    folders.CheckAndEmpty();
    return 0;
}
