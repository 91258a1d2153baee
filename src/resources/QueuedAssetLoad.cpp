/*
 * Passes asset requests to an installed loader, or else collects them by name and answers them
 * from a per-frame Update hook. All state sits in one function-local object shared by the request
 * side and the hook. An installed loader takes over new requests only; those already pending are
 * still answered by the hook.
 */
#include "resources/QueuedAssetLoad.h"

#include <map>
#include <vector>

#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/assets/Resources.h"

namespace orv {
namespace {

struct State {
    QueuedAssetLoad::Loader loader;
    std::map<std::string, std::vector<AssetAnswer>> pending;  // merged by asset name
    // The hook is added once per engine; a different engine pointer gets its own.
    bool hooked = false;
    engine::Engine* hookedEngine = nullptr;
    int loads = 0;
};

State& S() {
    static State s;
    return s;
}

void AnswerPending() {
    // The batch is moved out first, so an answer that makes a new request fills the emptied map
    // for a later run instead of changing the one being walked.
    auto pending = std::move(S().pending);
    S().pending.clear();
    for (auto& [name, answers] : pending) {
        // Counts names, not requests: three requests for one asset and one for another add 2.
        ++S().loads;
        engine::Object* asset = engine::Resources::Load(name);
        for (auto& answer : answers) {
            try {
                // Caught per answer, so one throwing callback does not keep the others from their
                // asset.
                answer(name, asset);
            } catch (const std::exception& e) {
                engine::Debug::LogError("Load \"" + name + "\" callback failed: " + e.what());
            }
        }
    }
}

void DefaultLoad(const std::string& name, const std::string&, AssetAnswer answer) {
    engine::Engine* engine = engine::Engine::Current();
    if (!engine) return;
    S().pending[name].push_back(std::move(answer));
    if (!S().hooked || S().hookedEngine != engine) {
        S().hooked = true;
        S().hookedEngine = engine;
        engine->AddFrameHook(engine::FramePhase::Update, [] { AnswerPending(); });
    }
}

}  // namespace

void QueuedAssetLoad::Request(const std::string& assetName, const std::string& lockName, AssetAnswer answer) {
    if (S().loader)
        S().loader(assetName, lockName, std::move(answer));
    else
        DefaultLoad(assetName, lockName, std::move(answer));
}

void QueuedAssetLoad::SetLoader(Loader loader) { S().loader = std::move(loader); }
int QueuedAssetLoad::DefaultLoadCount() { return S().loads; }
void QueuedAssetLoad::Reset() { S() = State{}; }

}  // namespace orv
