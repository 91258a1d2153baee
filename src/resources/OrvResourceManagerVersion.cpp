// The version check and the application download page: two small files
// fetched from the update server's base address in blocking requests.
#include <memory>

#include "boot/ProjectSetting.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/web/WebRequests.h"
#include "resources/LocalFiles.h"
#include "resources/OleDate.h"
#include "resources/OrvResourceManager.h"
#include "resources/RMSGlobal.h"
#include "resources/VersionFiles.h"

namespace orv {

namespace {

// Having no running engine counts as offline too, so callers stop with the network message before
// any request is built.
bool NoNetwork() {
    engine::Engine* engine = engine::Engine::Current();
    return !engine || engine->application().reachability() == engine::Reachability::Offline;
}

}  // namespace

// The file name and reason go only to the log; the message box gets the same general text for a
// failed request, a parse error or a refused version.
void OrvResourceManager::VersionFileFailed(const char* file, const std::string& reason) {
    engine::Debug::LogError(std::string("Version file ") + file + " failed: " + reason);
    ShowErrorMsg(ERRORTEXT_CONTENT_FTP);
}

// Writes body only on success. On failure the message has already been shown, so callers simply
// return.
bool OrvResourceManager::FetchVersionFile(const char* file, std::string& body) {
    // The base address has to end in "live/", so the file name is joined without a separator. The
    // query changes with time, which keeps a cached copy from standing in for the server's current
    // file.
    const std::string address = RMSGlobal::HTTP_PATH() + file + "?" + CacheBusterNow();
    engine::Debug::Log("Load " + address);
    engine::Debug::Log(std::string("ProjectSetting.BundleVersion ") + ProjectSetting::BundleVersion);
    auto request = engine::WebRequest::Get(address);
    engine::WebRequests::Default().SendBlocking(request);
    if (request->Result() != engine::WebRequestResult::Success) {
        VersionFileFailed(file, request->Error().empty() ? "request failed" : request->Error());
        return false;
    }
    body = request->Text();
    return true;
}

void OrvResourceManager::Initialize() {
    SetState(EState::Normal);
    // Clearing the held version makes CheckVersion skip its comparison and adopt whatever the
    // server lists now.
    resourceVersion.clear();
    currentDownloadSize = 0;
    currentDepressSize = 0;
    if (const std::size_t removed = RemoveStagingLeftovers(GetResourceLocalPath("")); removed > 0)
        engine::Debug::Log("Removed " + std::to_string(removed) + " staging files an interrupted run left");
    // Stays false on every failed check, including the one that sends the player to the download
    // page.
    initialized = CheckVersion();
}

// Blocks until the list is fetched, then looks up this build's entry and vets it. resourceVersion
// is assigned only in the last step, so each false return leaves it as it was.
bool OrvResourceManager::CheckVersion() {
    if (NoNetwork()) {
        ShowErrorMsg(ERRORTEXT_NETWORK);
        return false;
    }
    std::string body;
    if (!FetchVersionFile(RMSGlobal::RESOURCES_PATH_FILENAME, body)) return false;
    const ParsedList<VersionData> parsed = ParseVersionFile(body);
    if (!parsed.ok()) {
        VersionFileFailed(RMSGlobal::RESOURCES_PATH_FILENAME, parsed.error);
        return false;
    }
    const auto versions = VersionMap(parsed.records);
    const auto found = versions.find(ProjectSetting::BundleVersion);
    // The server lists no resources for this build, so the player is offered a new application
    // instead. DownloadApp repeats the network test and fetches its own file.
    if (found == versions.end()) {
        DownloadApp();
        return false;
    }
    const std::string& online = found->second;
    // The version becomes a folder of every later address and local path.
    if (const std::string why = UnsafeFolderNameReason(online); !why.empty()) {
        VersionFileFailed(RMSGlobal::RESOURCES_PATH_FILENAME, "resource version \"" + online + "\" refused: " + why);
        return false;
    }
    engine::Debug::Log("Online Reosurce Version : " + online);
    if (!resourceVersion.empty()) {
        engine::Debug::Log("Current Reosurce Version : " + resourceVersion);
        // A version already held may not change under a running session: with "12" held and "13"
        // listed, the player gets ERRORTEXT_CHECK_DATA and "12" stays.
        if (resourceVersion != online) {
            ShowErrorMsg(ERRORTEXT_CHECK_DATA);
            return false;
        }
    }
    resourceVersion = online;
    return true;
}

void OrvResourceManager::DownloadApp() {
    if (NoNetwork()) {
        ShowErrorMsg(ERRORTEXT_NETWORK);
        return;
    }
    std::string body;
    if (!FetchVersionFile(RMSGlobal::APP_DOWNLOAD_PATH_FILENAME, body)) return;
    const ParsedList<APPPathData> parsed = ParseDownloadPathFile(body);
    if (!parsed.ok()) {
        VersionFileFailed(RMSGlobal::APP_DOWNLOAD_PATH_FILENAME, parsed.error);
        return;
    }
    const auto url = FindDownloadUrl(parsed.records, ProjectSetting::Project_DownloadPlatform);
    // A platform that is not listed and one listed with an empty address end the same way.
    if (!url || url->empty()) {
        ShowErrorMsg(ERRORTEXT_APP_URL);
        return;
    }
    // The box stays up: the player may open the page again.
    instance()->Show(ERRORTEXT_CONTENT_BINARY, ConfirmAction::KeepBox, [address = *url] {
        // The click comes after this function has returned, so the handler carries its own copy of
        // the address and looks the engine up again.
        if (engine::Engine* engine = engine::Engine::Current()) engine->application().OpenURL(address);
    });
}

}  // namespace orv
