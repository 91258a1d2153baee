// The script update the boot waits for: the server's script list against
// the scripts on the device, one changed file at a time.
//
// Each listed file is fetched into a staging file beside its place and
// installed only when its bytes match the listed digest: scripts are code
// that runs. A name that would leave the data folder is refused.
#include <filesystem>
#include <memory>

#include "engine/Debug.h"
#include "engine/ui/Text.h"
#include "engine/web/WebRequests.h"
#include "resources/LineList.h"
#include "resources/LocalFiles.h"
#include "resources/OrvResourceManager.h"
#include "resources/ScriptListNames.h"
#include "resources/UpdateSupport.h"
#include "scheduler/Coroutines.h"
#include "scripthost/LuaHelper.h"
#include "scripthost/Util.h"

namespace orv {

namespace fs = std::filesystem;


void OrvResourceManager::CountScript() {
    luaScriptsCount += 1;
    instance()->UpdateUILoading();
}

void OrvResourceManager::UpdateLuaScripts() {
    luaInitialized = false;
    luaScriptsCount = 0;
    luaScriptsDownloadCount = 0;
    if (engine::Text* text = instance()->loadingText_Loading.Get()) text->SetText(LUA_UPDATE);
    nextUpdateTime = Now() + std::chrono::seconds(1);
    if (LuaHelper::IsApplePlatform) {
        const auto marker = ReadLocalFile(GetResourceLocalPath(kDownloadResourceMarker));
        if (!marker || marker->empty()) {
            luaInitialized = true;
            return;
        }
    }
    Coroutines::Start(LuaScriptsRoutine());
}

engine::Routine OrvResourceManager::LuaScriptsRoutine() {
    const double started = RealTimeSinceStart();
    const std::string listAddress = GetLuaPath(kScriptListName);
    engine::Debug::Log("Load " + listAddress);
    auto list = SendGet(listAddress);
    co_yield std::shared_ptr<engine::AsyncOperation>(list);
    if (list->Result() != engine::WebRequestResult::Success) {
        engine::Debug::LogError(RequestFailure(listAddress, *list));
        ShowErrorMsg(ERRORTEXT_CONTENT_PACK);
        co_return;
    }
    const std::string text = list->Text();
    const auto lines = SplitLines(text);
    luaScriptsDownloadCount = static_cast<float>(lines.size());
    instance()->UpdateUILoading();

    for (std::string_view line : lines) {
        if (IsBlankLine(line)) {
            CountScript();
            continue;
        }
        const auto fields = SplitFields(line);
        const std::string name(Trim(fields[0]));
        if (!AcceptListName(name, "Script list entry")) continue;
        if (fields.size() < 2 || Trim(fields[1]).empty()) {
            // Nothing to check a download against: skipped, not counted.
            engine::Debug::LogError("Script list line without a digest skipped: " + std::string(line));
            continue;
        }
        const std::string digest(Trim(fields[1]));
        const fs::path local = GetResourceLocalPath(name);
        std::error_code error;
        fs::create_directories(local.parent_path(), error);
        // A stale file stays until its replacement is renamed over it, so a
        // kill never leaves the name empty.
        const LocalFileCheck check = CheckLocalFile(local, digest);  // exact: a lower-case digest never matches
        if (check == LocalFileCheck::Current) {
            CountScript();
            continue;
        }
        const std::string address = GetLuaPath(name);
        engine::Debug::Log("Update Lua : " + address);
        const ListedFetch fetch = StartListedFetch(address, local, digest, check == LocalFileCheck::Stale);
        co_yield std::shared_ptr<engine::AsyncOperation>(fetch.request);
        switch (FinishListedFetch(fetch)) {
            case FetchOutcome::Installed: break;
            case FetchOutcome::Skipped: continue;  // not counted, no retry
            case FetchOutcome::StorageFailure: SetState(EState::SaveDataError); co_return;
        }
        CountScript();
    }

    co_yield engine::WaitEndOfFrame{};
    Util::ClearMemory();
    luaInitialized = true;
    engine::Debug::Log("Update All Lua Done !! Time = " + SecondsText(RealTimeSinceStart() - started));
}

}  // namespace orv
