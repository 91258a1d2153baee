/*
 * Shared helpers for the update code: sending requests, fetching listed files with a digest check,
 * reading and writing local lists, and running an unpack whose failure can be inspected. A listed
 * fetch has two halves. StartListedFetch sends the request and hashes the body as it streams; once
 * the request has finished, FinishListedFetch compares the digest and installs or discards the
 * staged file. Errors come back as values, either an outcome or a text that is empty on success,
 * so the caller has to check them.
 */
#include "resources/UpdateSupport.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <stdexcept>

#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Time.h"
#include "engine/web/WebRequests.h"
#include "packs/EntryPath.h"
#include "resources/LineList.h"
#include "resources/LocalFiles.h"
#include "resources/OrvResourceManager.h"
#include "scheduler/Coroutines.h"

namespace orv {

std::shared_ptr<engine::WebRequest> SendGet(const std::string& address) {
    auto request = engine::WebRequest::Get(address);
    engine::WebRequests::Default().Send(request);
    return request;
}

std::shared_ptr<engine::WebRequest> SendGetToFile(const std::string& address, const std::string& file) {
    auto request = engine::WebRequest::Get(address);
    // Set before the request is sent, so the body goes to the file from its first byte.
    request->SetDownloadFile(file);
    engine::WebRequests::Default().Send(request);
    return request;
}

// A DataProcessingError counts as a storage problem unless its text is exactly "Maximum file size
// exceeded", so a change in that wording would change the outcome.
bool IsStorageFailure(const engine::WebRequest& request) {
    return request.Result() == engine::WebRequestResult::DataProcessingError &&
           request.Error() != "Maximum file size exceeded";
}

std::string RequestFailure(const std::string& address, const engine::WebRequest& request) {
    return address + " : " + request.Error();
}

bool SameDigest(std::string_view a, std::string_view b) {
    // The sizes must be compared first, because std::equal reads as many characters from b as a
    // has. "9aF0" matches "9Af0", while "9a" does not match "9a0".
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The casts matter: std::toupper is undefined for negative char values other than
               // EOF.
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

ListedFetch StartListedFetch(std::string address, std::filesystem::path local, std::string digest, bool replacesStale) {
    ListedFetch fetch{std::move(address), std::move(local), {}, std::move(digest), replacesStale, nullptr, nullptr};
    // Uses fetch.local because the parameter `local` has already been moved from.
    fetch.staged = StagingPathFor(fetch.local);
    fetch.bodyDigest = std::make_shared<StreamMD5>();
    fetch.request = engine::WebRequest::Get(fetch.address);
    // The staging name is already our own: the body goes straight into it.
    fetch.request->SetDownloadFile(fetch.staged, false);
    // The observer holds a plain pointer to the digest, so the caller must keep the returned
    // ListedFetch, or a copy of it, until the request has ended. It is set before sending so that
    // no bytes are missed.
    fetch.request->SetBodyObserver(
        [digest = fetch.bodyDigest.get()](const std::uint8_t* data, std::size_t size) { digest->Add(data, size); });
    engine::WebRequests::Default().Send(fetch.request);
    return fetch;
}

// Call it after the request has finished. Storage failures return early; a failed transfer or a
// wrong digest falls through to the stale-file step at the end.
FetchOutcome FinishListedFetch(const ListedFetch& fetch) {
    std::error_code error;
    const engine::WebRequest& request = *fetch.request;
    if (request.Result() != engine::WebRequestResult::Success) {
        engine::Debug::LogError(RequestFailure(fetch.address, request));
        std::filesystem::remove(fetch.staged, error);
        if (IsStorageFailure(request)) return FetchOutcome::StorageFailure;
    } else if (const auto got = fetch.bodyDigest->Finish(); !got || !SameDigest(*got, fetch.digest)) {
        engine::Debug::LogError(fetch.address + " : digest " + got.value_or("(unreadable)") +
                                " does not match the listed " + fetch.digest + "; not installed");
        std::filesystem::remove(fetch.staged, error);
    } else if (const std::string failed = InstallStagedFile(fetch.staged, fetch.local); !failed.empty()) {
        engine::Debug::LogError(failed);
        return FetchOutcome::StorageFailure;
    } else {
        return FetchOutcome::Installed;
    }
    // Reached only when nothing was installed and storage was not at fault. An outdated local file
    // is removed rather than left in use; without replacesStale the local path is not touched.
    if (fetch.replacesStale) std::filesystem::remove(fetch.local, error);
    return FetchOutcome::Skipped;
}

double RealTimeSinceStart() {
    engine::Engine* engine = engine::Engine::Current();
    return engine ? engine->time().realTimeSinceStart() : 0;
}

std::string SecondsText(double seconds) {
    char buffer[32];
    // Gives the shortest text that reads back as the same float: 2.0 becomes "2" and one third
    // becomes "0.33333334". No terminator is written, so the string is built from the end pointer.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(seconds));
    return std::string(buffer, result.ptr);
}

// Only tests and logs; the caller must skip the entry when this gives false.
bool AcceptListName(std::string_view name, std::string_view what) {
    if (packs::IsSafeEntryName(name)) return true;
    engine::Debug::LogError(std::string(what) + " \"" + std::string(name) +
                            "\" refused: it would leave the data folder");
    return false;
}

std::string ReadLocalText(const std::string& name) {
    const auto bytes = ReadLocalFile(OrvResourceManager::GetResourceLocalPath(name));
    // A missing file and an empty one look the same to the caller.
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

std::string WriteLocalText(const std::string& name, const std::string& text) {
    // The empty result reads as success, yet an existing file keeps its old content, so this
    // cannot be used to clear one.
    if (text.empty()) return {};
    return WriteLocalFileWhole(OrvResourceManager::GetResourceLocalPath(name),
                               std::vector<std::uint8_t>(text.begin(), text.end()));
}

std::optional<BundleContainer> ReadLocalBundleList(const std::string& name) {
    std::string error;
    auto list = ParseBundleContainer(ReadLocalText(name), &error);
    // A list that is simply missing gives no error text and is not logged.
    if (!list && !error.empty())
        engine::Debug::LogError("Local list \"" + name + "\" cannot be read, taken as absent: " + error);
    return list;
}

std::string WriteLocalBundleList(const std::string& name, const BundleContainer& list) {
    return WriteLocalText(name, WriteBundleContainer(list));
}

std::shared_ptr<UnpackJob> StartUnpackJob(engine::Routine routine) {
    auto job = std::make_shared<UnpackJob>();
    // The job owns the routine's info, and the info's callback refers back to the job; a strong
    // pointer here would keep both alive in a cycle. If the job is gone by the end, the callback
    // does nothing.
    std::weak_ptr<UnpackJob> weak = job;
    job->info = Coroutines::Start(std::move(routine), [weak](CoroutineInfo& info, ENotifyCause cause) {
        if (auto owner = weak.lock()) {
            owner->ended = true;
            owner->ok = cause == ENotifyCause::Ok;
            // Reads "stopped" after a success too, so look at `error` only when `ok` is false.
            owner->error = cause == ENotifyCause::Error ? info.errorMessage() : std::string("stopped");
        }
    });
    return job;
}

std::string UnpackFailureText(const std::string& what, const std::string& error) {
    // For a bundle "a", "No space left on device" gives "Disk full: Unpack of a failed: No space
    // left on device"; other errors start with "Unpack of", the prefix RMSWebLoad tests for.
    const bool full = error.find("No space left") != std::string::npos || error.find("Disk full") != std::string::npos;
    return std::string(full ? "Disk full: " : "") + "Unpack of " + what + " failed: " + error;
}

}  // namespace orv
