/*
 * Forwards static calls to one shared unpacker, kept in a function-local state next to the two
 * settings that each new unpacker receives. Plain calls go through Instance() and return its
 * result. Calls that return a routine wrap it in Holding, which adds a shared owner for as long as
 * the frame exists. Dispose drops only the manager's own reference, and the next call builds a
 * fresh instance from the stored settings.
 */
#include "packs/CompressManager.h"

#include <utility>

#include "packs/LZ4Compress.h"

namespace orv {

namespace {
struct ManagerState {
    std::shared_ptr<CompressBase> instance;
    packs::RoutineStarter starter;
    std::string persistentDataFolder;
};

ManagerState& State() {
    static ManagerState state;
    return state;
}

// Keeps the instance alive for the routine's whole run, including the
// destruction of its frame when a runner drops it early (the frame's
// clean-up uses the instance). So the routine is stepped here, in a local
// that goes before the owner, and only what it hands back (waits, nested
// routines) goes to the runner.
engine::Routine Holding(std::shared_ptr<CompressBase> owner, engine::Routine routine) {
    // Declared before body because locals are destroyed in reverse order: the routine's frame goes
    // first, while the instance is still there for it.
    const std::shared_ptr<CompressBase> keep = std::move(owner);
    engine::Routine body = std::move(routine);
    while (body.Step()) co_yield std::move(body.Yielded());
}
}  // namespace

std::shared_ptr<CompressBase> CompressManager::Instance() {
    ManagerState& state = State();
    // Also true after Dispose, so the stored starter and folder are handed over again here and
    // callers need not set them twice.
    if (!state.instance) {
        state.instance = std::make_shared<LZ4Compress>();
        state.instance->SetRoutineStarter(state.starter);
        state.instance->SetPersistentDataPath(state.persistentDataFolder);
    }
    return state.instance;
}

// The reference owns nothing: fetch it again after Dispose instead of keeping it across that call.
CompressBase& CompressManager::compressBase() {
    return *Instance();
}

float CompressManager::decompressProgress() {
    return Instance()->GetDecompressProgress();
}

void CompressManager::Dispose() {
    ManagerState& state = State();
    // Running routines hold their own reference, so this can reach an instance whose routine has
    // not ended yet.
    if (state.instance) state.instance->Dispose();
    state.instance.reset();
}

engine::Routine CompressManager::DataReadAndDecompress(std::vector<uint8_t> data) {
    auto instance = Instance();
    // The named local keeps the instance alive through both arguments, whose order of evaluation
    // is unspecified; Holding receives a copy of it.
    return Holding(instance, instance->DataReadAndDeCompress(std::move(data)));
}

engine::Routine CompressManager::UnpackFile(std::string packPath, std::string saveFolder) {
    auto instance = Instance();
    return Holding(instance, instance->UnpackFile(std::move(packPath), std::move(saveFolder)));
}

void CompressManager::DataReadAndDeCompressTest(std::span<const uint8_t> data, const std::string& savePath) {
    Instance()->DataReadAndDeCompressTest(data, savePath);
}

bool CompressManager::Compress(const std::string& openPath, const std::string& savePath) {
    return Instance()->Compress(openPath, savePath);
}

bool CompressManager::Compress(std::span<const uint8_t> data, const std::string& savePath) {
    return Instance()->Compress(data, savePath);
}

std::vector<uint8_t> CompressManager::Decompress(std::span<const uint8_t> data) {
    return Instance()->Decompress(data);
}

engine::Routine CompressManager::Decompress(std::vector<uint8_t> data, std::string savePath) {
    auto instance = Instance();
    return Holding(instance, instance->Decompress(std::move(data), std::move(savePath)));
}

engine::Routine CompressManager::Decompress(std::string openPath, std::string savePath) {
    auto instance = Instance();
    return Holding(instance, instance->Decompress(std::move(openPath), std::move(savePath)));
}

bool CompressManager::DecompressCheck(std::span<const uint8_t> data, const std::string& savePath) {
    return Instance()->DecompressCheck(data, savePath);
}

void CompressManager::SetRoutineStarter(packs::RoutineStarter starter) {
    ManagerState& state = State();
    state.starter = std::move(starter);
    // An existing instance is updated too; without one the value waits in the state until
    // Instance() applies it.
    if (state.instance) state.instance->SetRoutineStarter(state.starter);
}

void CompressManager::SetPersistentDataPath(std::string path) {
    ManagerState& state = State();
    state.persistentDataFolder = std::move(path);
    if (state.instance) state.instance->SetPersistentDataPath(state.persistentDataFolder);
}

void CompressManager::ResetForTests() {
    Dispose();
    State().starter = nullptr;
    State().persistentDataFolder.clear();
}

}  // namespace orv
