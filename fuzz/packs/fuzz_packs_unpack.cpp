// Unpacks arbitrary bytes as a pack into a temporary save folder, in the
// one-call form and as routines. Besides crashes, it traps when anything
// appears beside the save folder (an entry name that escaped it).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "packs/CompressManager.h"
#include "packs/PackError.h"

namespace fs = std::filesystem;

namespace {
struct Folders {
    fs::path root;
    fs::path save;
    Folders() {
        std::string pattern = (fs::temp_directory_path() / "orv-fuzz-unpack-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        root = pattern;
        save = root / "save";
        fs::create_directories(save / "sub");
        orv::CompressManager::SetPersistentDataPath(save.string());
    }
    ~Folders() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    void CheckAndEmpty() const {
        for (const auto& e : fs::directory_iterator(root)) {
            if (e.path().filename() != "save") __builtin_trap();
        }
        for (const auto& e : fs::directory_iterator(save)) {
            if (e.path().filename() != "sub") fs::remove_all(e.path());
        }
        for (const auto& e : fs::directory_iterator(save / "sub")) {
            if (e.is_directory()) __builtin_trap();  // the unpacker never makes folders
            fs::remove(e.path());
        }
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Folders folders;
    std::vector<uint8_t> pack(data, data + size);
    try {
        orv::CompressManager::DataReadAndDeCompressTest(pack, folders.save.string());
    } catch (const orv::PackError&) {
    }
    folders.CheckAndEmpty();

    orv::packs::ManualRoutineLoop loop;
    orv::CompressManager::SetRoutineStarter(loop.Starter());
    loop.Start(orv::CompressManager::DataReadAndDecompress(std::move(pack)));
    loop.RunUntilIdle(100000);
    if (loop.LiveCount() != 0) __builtin_trap();  // a routine that never ends
    orv::CompressManager::SetRoutineStarter(nullptr);
    if (orv::CompressManager::decompressProgress() != 0.0f) __builtin_trap();  // counters cleared
    folders.CheckAndEmpty();
    return 0;
}
