/*
 * Passes each bundle through two static queues. Download appends a RequestState, DownloadRoutine
 * fetches and installs its file and moves it to decompressQueue, and UnpackRoutine unpacks it and
 * runs the callback. Neither routine starts the next piece of work; done() does, so the caller has
 * to keep polling. Failures travel as text in errorMsg, which done() turns into a resource state
 * before it resets the queues. A Reset can come while a routine waits at a yield, so the routines
 * look at the shared state again after resuming.
 */
#include "resources/RMSWebLoad.h"

#include <algorithm>
#include <filesystem>

#include "engine/Debug.h"
#include "engine/web/WebRequest.h"
#include "packs/CompressManager.h"
#include "resources/LocalFiles.h"
#include "resources/OrvResourceManager.h"
#include "resources/RMSGlobal.h"
#include "resources/UpdateSupport.h"
#include "scheduler/Coroutines.h"

namespace orv {

namespace fs = std::filesystem;

std::list<std::shared_ptr<RequestState>> RMSWebLoad::downloadList;
std::deque<std::shared_ptr<RequestState>> RMSWebLoad::decompressQueue;
// Set from the start of an unpack until it succeeds. A failed unpack leaves it set, which keeps
// done() out of its idle branch.
std::shared_ptr<CoroutineInfo> RMSWebLoad::decompressCoroutine;
int RMSWebLoad::downloadedSize = 0;
// Sum of the sizes of downloads already started, raised before their bytes arrive; downloadedSize
// trails behind it.
int RMSWebLoad::preloadedSize = 0;
int RMSWebLoad::totalDownloadSize = 0;
int RMSWebLoad::decompressedCount = 0;
int RMSWebLoad::totalDecompressCount = 0;
std::string RMSWebLoad::errorMsg;
int RMSWebLoad::curWebRequestCount = 0;
std::shared_ptr<UnpackJob> RMSWebLoad::unpackJob_;

namespace {

// Must match the wording UnpackFailureText writes, since StateFor recognises an unpack failure by
// this prefix alone.
constexpr std::string_view kUnpackFailure = "Unpack of ";

// "Unpack of a failed: ..." gives DepressError. "Disk full: Unpack of a failed: ..." does not
// start with the prefix, so GetErrorState decides.
OrvResourceManager::EState StateFor(const std::string& failure) {
    if (failure.starts_with(kUnpackFailure)) return OrvResourceManager::EState::DepressError;
    return OrvResourceManager::GetErrorState(failure);
}

}  // namespace

// While one failure is held, later texts are ignored. Reset leaves the text in place;
// ResetForTests clears it.
void RMSWebLoad::Fail(const std::string& text) {
    if (errorMsg.empty()) errorMsg = text;
}

void RMSWebLoad::Download(const BundleInfo& bundleInfo, const std::string& loadPath, const std::string& savePath,
                          bool isPackage, std::function<void(const BundleInfo&)> callback) {
    totalDownloadSize = AddAsCount32(totalDownloadSize, bundleInfo.size);
    engine::Debug::Log("Add Download : " + bundleInfo.name);
    auto state = std::make_shared<RequestState>();
    state->bundleInfo = bundleInfo;
    state->loadPath = loadPath;
    state->savePath = savePath;
    state->isPackage = isPackage;
    state->callback = std::move(callback);
    downloadList.push_back(std::move(state));
}

bool RMSWebLoad::done() {
    // A failed download is still in downloadList and a failed unpack still has its handle, so
    // neither is mistaken for idle here.
    if (downloadList.empty() && decompressQueue.empty() && !decompressCoroutine) {
        Reset();
        return true;
    }
    if (!errorMsg.empty()) {
        engine::Debug::LogError(errorMsg);
        OrvResourceManager::SetState(StateFor(errorMsg));
        Reset();
        return true;
    }
    if (!downloadList.empty() && curWebRequestCount <= 0) {
        const auto next = std::find_if(downloadList.begin(), downloadList.end(),
                                       [](const auto& state) { return !state->isDownload; });
        if (next != downloadList.end()) {
            (*next)->isDownload = true;
            curWebRequestCount += 1;
            Coroutines::Start(DownloadRoutine(*next));
        }
    }
    if (!decompressCoroutine && !decompressQueue.empty()) {
        std::shared_ptr<RequestState> state = std::move(decompressQueue.front());
        decompressQueue.pop_front();
        decompressCoroutine = Coroutines::Start(UnpackRoutine(std::move(state)));
    }
    // Moves at most Max_PreLoadAddSize per poll: with preloadedSize at 300000, successive polls
    // give 113664, 227328 and then 300000.
    if (downloadedSize < preloadedSize) downloadedSize = std::min(downloadedSize + Max_PreLoadAddSize, preloadedSize);
    return false;
}

// Can be true while unpacks are still waiting or running. False before the first Download and
// again after a Reset, because the total is then 0.
bool RMSWebLoad::downloadDone() { return totalDownloadSize > 0 && downloadList.empty(); }

void RMSWebLoad::Reset() {
    // A running DownloadRoutine is not stopped here. It holds its own reference to the state and
    // finds this flag when it resumes.
    for (const auto& state : downloadList) state->dropped = true;
    downloadList.clear();
    downloadedSize = preloadedSize = totalDownloadSize = 0;
    decompressQueue.clear();
    if (decompressCoroutine) decompressCoroutine->Stop();
    // Stopping UnpackRoutine alone would leave the unpack going, as that runs as a routine of its
    // own.
    if (unpackJob_ && unpackJob_->info) unpackJob_->info->Stop();
    decompressedCount = totalDecompressCount = 0;
    curWebRequestCount = 0;
}

void RMSWebLoad::ResetForTests() {
    // Comes first because it needs the two handles below to stop what is still running.
    Reset();
    decompressCoroutine.reset();
    unpackJob_.reset();
    errorMsg.clear();
}

engine::Routine RMSWebLoad::DownloadRoutine(std::shared_ptr<RequestState> state) {
    engine::Debug::Log("Start Download : " + state->loadPath);
    preloadedSize = AddAsCount32(preloadedSize, state->bundleInfo.size);
    const fs::path target = state->savePath;
    std::error_code error;
    fs::create_directories(target.parent_path(), error);
    const fs::path staged = StagingPathFor(target);
    state->request = SendGetToFile(state->loadPath, staged.string());
    co_yield std::shared_ptr<engine::AsyncOperation>(state->request);
    if (state->dropped) {
        fs::remove(staged, error);
        co_return;
    }
    const engine::WebRequest& request = *state->request;
    if (request.Result() != engine::WebRequestResult::Success) {
        engine::Debug::LogError(RequestFailure(state->loadPath, request));
        fs::remove(staged, error);
        Fail(IsStorageFailure(request) ? "Disk full: " + request.Error() : request.Error());
        co_return;
    }
    // The file has arrived, so progress jumps to the full started size instead of waiting for the
    // steps in done().
    if (downloadedSize < preloadedSize) downloadedSize = preloadedSize;
    if (const std::string failed = InstallStagedFile(staged, target); !failed.empty()) {
        Fail("Disk full: " + failed);
        co_return;
    }
    co_yield engine::NextFrame{};
    // The reference `request` above points into this object, so nothing below may use it.
    state->request.reset();
    // A Reset may have come during the extra frame. It has already zeroed curWebRequestCount, so
    // going on would take the count to -1 and queue an unpack nobody waits for.
    if (state->dropped) co_return;
    // No yield may come between this removal and the push below, or a poll could find both queues
    // empty and report the work as done.
    downloadList.remove(state);
    // Grows as downloads finish, not as they are requested: with three bundles requested, it is 1
    // after the first.
    totalDecompressCount += 1;
    curWebRequestCount -= 1;
    decompressQueue.push_back(std::move(state));
}

// The unpack reads its file as it goes. A package writes its entries into
// the data folder ("ResourceList" as the local "ResourceList.dat"); a
// bundle becomes the local name + ".bnd3d".
engine::Routine RMSWebLoad::UnpackRoutine(std::shared_ptr<RequestState> state) {
    const BundleInfo& info = state->bundleInfo;
    engine::Routine unpack =
        state->isPackage
            ? CompressManager::UnpackFile(state->savePath, OrvResourceManager::GetResourceLocalPath(""))
            : CompressManager::Decompress(state->savePath,
                                          OrvResourceManager::GetResourceLocalPath(info.name + RMSGlobal::RESOURCES_EXTENSION));
    std::shared_ptr<UnpackJob> job = StartUnpackJob(std::move(unpack));
    unpackJob_ = job;
    while (!job->ended) co_yield engine::NextFrame{};
    // Clears the pointer only if it still refers to this job, not to one that has since replaced
    // it.
    if (unpackJob_ == job) unpackJob_.reset();
    std::error_code error;
    // The downloaded file is removed after a failed unpack as well as after a good one.
    fs::remove(state->savePath, error);
    if (!job->ok) {
        // The handle stays set: the queue stays busy, so the next poll reports it.
        Fail(UnpackFailureText(info.name, job->error));
        co_return;
    }
    UpdateStep("unpacked");
    engine::Debug::Log("Decompress Done : " + info.name);
    // Cleared before the callback, so a poll or Reset made from there does not see this unpack as
    // still running. The count is raised first too, so the callback sees itself included.
    decompressCoroutine.reset();
    decompressedCount += 1;
    if (state->callback) state->callback(info);
    UpdateStep("recorded");
}

}  // namespace orv
