// Static front of the unpacker: one shared LZ4Compress, created on first
// use and kept until Dispose. One pack or file at a time, main thread only.
//
// The routines keep the instance alive while they run and until their
// frames are gone, so Dispose during a routine, or dropping a routine
// before its end, is safe.
//
// Seams for the program: SetRoutineStarter plugs in the scheduler that runs
// nested routines, SetPersistentDataPath the folder DataReadAndDecompress
// unpacks into. Both survive Dispose.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/Routine.h"
#include "packs/CompressBase.h"
#include "packs/RoutineLaunch.h"

namespace orv {

class CompressManager {
public:
    static CompressBase& compressBase();
    static float decompressProgress();
    static void Dispose();

    static engine::Routine DataReadAndDecompress(std::vector<uint8_t> data);
    // Unpacks a pack file into saveFolder, reading it as it goes (bounded
    // memory whatever its size); see CompressBase::UnpackFile.
    static engine::Routine UnpackFile(std::string packPath, std::string saveFolder);
    static void DataReadAndDeCompressTest(std::span<const uint8_t> data, const std::string& savePath);
    static bool Compress(const std::string& openPath, const std::string& savePath);
    static bool Compress(std::span<const uint8_t> data, const std::string& savePath);
    static std::vector<uint8_t> Decompress(std::span<const uint8_t> data);
    static engine::Routine Decompress(std::vector<uint8_t> data, std::string savePath);
    static engine::Routine Decompress(std::string openPath, std::string savePath);
    static bool DecompressCheck(std::span<const uint8_t> data, const std::string& savePath);

    static void SetRoutineStarter(packs::RoutineStarter starter);
    static void SetPersistentDataPath(std::string path);
    // Dispose plus forgetting both seams; for test fixtures.
    static void ResetForTests();

private:
    static std::shared_ptr<CompressBase> Instance();
};

}  // namespace orv
