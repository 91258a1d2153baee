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

// Keeps the instance alive for the routine's whole run.
engine::Routine Holding(std::shared_ptr<CompressBase> owner, engine::Routine routine) {
    co_yield std::move(routine);
    owner.reset();
}
}  // namespace

std::shared_ptr<CompressBase> CompressManager::Instance() {
    ManagerState& state = State();
    if (!state.instance) {
        state.instance = std::make_shared<LZ4Compress>();
        state.instance->SetRoutineStarter(state.starter);
        state.instance->SetPersistentDataPath(state.persistentDataFolder);
    }
    return state.instance;
}

CompressBase& CompressManager::compressBase() {
    return *Instance();
}

float CompressManager::decompressProgress() {
    return Instance()->GetDecompressProgress();
}

void CompressManager::Dispose() {
    ManagerState& state = State();
    if (state.instance) state.instance->Dispose();
    state.instance.reset();
}

engine::Routine CompressManager::DataReadAndDecompress(std::vector<uint8_t> data) {
    auto instance = Instance();
    return Holding(instance, instance->DataReadAndDeCompress(std::move(data)));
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
