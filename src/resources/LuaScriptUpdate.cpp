// The script update the boot waits for: the server's script list against
// the scripts on the device, one changed file at a time.
//
// Each listed file is fetched into a staging file beside its place and
// installed only when its bytes match the listed digest: scripts are code
// that runs. A name that would leave the data folder is refused.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <memory>

#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Time.h"
#include "engine/ui/Text.h"
#include "engine/web/WebRequests.h"
#include "packs/EntryPath.h"
#include "resources/LineList.h"
#include "resources/LocalFiles.h"
#include "resources/OleDate.h"
#include "resources/OrvResourceManager.h"
#include "resources/ScriptListNames.h"
#include "scheduler/Coroutines.h"
#include "scripthost/LuaHelper.h"
#include "scripthost/Util.h"

namespace orv {

namespace fs = std::filesystem;

namespace {

double RealTimeSinceStart() {
    engine::Engine* engine = engine::Engine::Current();
    return engine ? engine->time().realTimeSinceStart() : 0;
}

std::string FloatText(float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// The download is checked against the list in either letter case, so that a
// list written with lower-case digests still installs (it is fetched again
// on every update, since the staleness test compares exactly).
bool SameDigest(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

// A failure of the device's storage, not of the transfer.
bool IsStorageFailure(const engine::WebRequest& request) {
    return request.Result() == engine::WebRequestResult::DataProcessingError &&
           request.Error() != "Maximum file size exceeded";
}

std::shared_ptr<engine::WebRequest> SendGet(const std::string& address) {
    auto request = engine::WebRequest::Get(address);
    engine::WebRequests::Default().Send(request);
    return request;
}

}  // namespace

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
        engine::Debug::LogError(listAddress + " : " + list->Error());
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
        if (!packs::IsSafeEntryName(name)) {
            engine::Debug::LogError("Script list entry \"" + name + "\" refused: it would leave the data folder");
            continue;
        }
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
        // kill never leaves the name empty; a failed fetch removes it.
        const LocalFileCheck check = CheckLocalFile(local, digest);  // exact: a lower-case digest never matches
        if (check == LocalFileCheck::Current) {
            CountScript();
            continue;
        }
        auto dropStale = [&] {
            if (check == LocalFileCheck::Stale) fs::remove(local, error);
        };

        const std::string address = GetLuaPath(name);
        engine::Debug::Log("Update Lua : " + address);
        const fs::path staged = StagingPathFor(local);
        auto request = engine::WebRequest::Get(address);
        request->SetDownloadFile(staged);
        engine::WebRequests::Default().Send(request);
        co_yield std::shared_ptr<engine::AsyncOperation>(request);
        if (request->Result() != engine::WebRequestResult::Success) {
            engine::Debug::LogError(address + " : " + request->Error());
            fs::remove(staged, error);
            if (IsStorageFailure(*request)) {  // the old file stays as it was
                SetState(EState::SaveDataError);
                co_return;
            }
            dropStale();
            continue;
        }
        if (const auto got = LocalFileMD5(staged); !got || !SameDigest(*got, digest)) {
            engine::Debug::LogError(address + " : digest " + got.value_or("(unreadable)") +
                                    " does not match the listed " + digest + "; not installed");
            fs::remove(staged, error);
            dropStale();
            continue;
        }
        if (const std::string failed = InstallStagedFile(staged, local); !failed.empty()) {
            engine::Debug::LogError(failed);
            SetState(EState::SaveDataError);
            co_return;
        }
        CountScript();
    }

    co_yield engine::WaitEndOfFrame{};
    Util::ClearMemory();
    luaInitialized = true;
    engine::Debug::Log("Update All Lua Done !! Time = " + FloatText(static_cast<float>(RealTimeSinceStart() - started)));
}

}  // namespace orv
