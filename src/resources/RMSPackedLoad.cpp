/*
 * Moves each packed file through two stages, download and unpack, driven by the polls of
 * packedDownloadDone. Download queues an entry; its routine stores the ".lz4" file and hands the
 * record to Drepress, whose queue feeds the unpack routine. The routines report trouble only
 * through Fail, and the next poll turns that text into a resource state and empties the queues.
 * Each stage has one slot, so a download and an unpack can overlap, but two of the same kind do
 * not.
 */
#include "resources/RMSPackedLoad.h"

#include <algorithm>
#include <filesystem>

#include "boot/ExtensionUtil.h"
#include "engine/Debug.h"
#include "engine/web/WebRequests.h"
#include "packs/CompressManager.h"
#include "resources/LocalFiles.h"
#include "resources/OrvResourceManager.h"
#include "resources/UpdateSupport.h"
#include "scheduler/Coroutines.h"
#include "scripthost/Util.h"

namespace orv {

namespace fs = std::filesystem;

std::list<std::shared_ptr<PackedRequestState>> RMSPackedLoad::downloadList;
std::deque<PackedResourceInfo> RMSPackedLoad::drepressQueue;
std::shared_ptr<CoroutineInfo> RMSPackedLoad::decompressCoroutine;
int RMSPackedLoad::downloadedSize = 0;
// Sum of the sizes of the downloads started so far; downloadedSize climbs towards it.
int RMSPackedLoad::preloadedSize = 0;
int RMSPackedLoad::totalDownloadSize = 0;
int RMSPackedLoad::decompressedCount = 0;
int RMSPackedLoad::totalDecompressCount = 0;
std::string RMSPackedLoad::errorMsg;
int RMSPackedLoad::curWebRequestCount = 0;
std::shared_ptr<UnpackJob> RMSPackedLoad::unpackJob_;

namespace {

// The record line: appended to the list's local image record (the whole
// record is written anew beside it and renamed into place).
std::string AppendRecordLine(const std::string& txtName, const std::string& line) {
    const fs::path record = OrvResourceManager::GetResourceLocalPath(txtName);
    // A missing record reads as empty, so the first line starts a new one.
    std::vector<std::uint8_t> bytes = ReadLocalFile(record).value_or(std::vector<std::uint8_t>{});
    bytes.insert(bytes.end(), line.begin(), line.end());
    return WriteLocalFileWhole(record, bytes);
}


}  // namespace

void RMSPackedLoad::Fail(const std::string& text) {
    // The first failure wins, so a later one cannot change the state derived from it.
    if (errorMsg.empty()) errorMsg = text;
}

void RMSPackedLoad::Download(const PackedResourceInfo& info, const std::string& loadPath) {
    // Counted when queued, so the total also covers files still waiting.
    totalDownloadSize += info.size;
    auto state = std::make_shared<PackedRequestState>();
    state->loadPath = loadPath;
    state->packedResourceInfo = info;
    downloadList.push_back(std::move(state));
}

void RMSPackedLoad::Drepress(const PackedResourceInfo& info) {
    totalDecompressCount += 1;
    drepressQueue.push_back(info);
}

bool RMSPackedLoad::packedDownloadDone() {
    // A failed routine leaves its list entry or its coroutine handle in place, which keeps this
    // idle test from hiding the failure handled next.
    if (downloadList.empty() && drepressQueue.empty() && !decompressCoroutine) {
        PackedDataReset();
        return true;
    }
    if (!errorMsg.empty()) {
        engine::Debug::LogError(errorMsg);
        OrvResourceManager::SetState(OrvResourceManager::GetErrorState(errorMsg));
        PackedDataReset();
        return true;
    }
    if (!downloadList.empty() && curWebRequestCount <= 0) {
        // A started entry stays in the list until its file is installed, so isDownload is what
        // keeps it from being picked twice.
        const auto next = std::find_if(downloadList.begin(), downloadList.end(),
                                       [](const auto& state) { return !state->isDownload; });
        if (next != downloadList.end()) {
            engine::Debug::Log("Download Start : " + (*next)->loadPath);
            (*next)->isDownload = true;
            curWebRequestCount += 1;
            Coroutines::Start(DownloadRoutine(*next));
        }
    }
    if (!decompressCoroutine && !drepressQueue.empty()) {
        PackedResourceInfo info = std::move(drepressQueue.front());
        drepressQueue.pop_front();
        decompressCoroutine = Coroutines::Start(UnpackRoutine(std::move(info)));
    }
    // Moves by at most one step per poll: towards 300000 from 0 it shows 113664, 227328, then
    // 300000.
    if (downloadedSize < preloadedSize) downloadedSize = std::min(downloadedSize + Max_PreLoadAddSize, preloadedSize);
    return false;
}

bool RMSPackedLoad::downloadDone() {
    if (totalDownloadSize > 0 && downloadList.empty() && !decompressCoroutine) return true;
    // With nothing to fetch, a zero total alone proves nothing, since the lists may not have been
    // walked yet; checkImageDone settles that.
    return OrvResourceManager::checkImageDone && totalDownloadSize == 0 && downloadList.empty();
}

void RMSPackedLoad::PackedDataReset() {
    // A running download holds its own pointer to the state and outlives the list, so it learns of
    // the reset from this flag, which it tests after each wait.
    for (const auto& state : downloadList) state->dropped = true;
    downloadList.clear();
    downloadedSize = preloadedSize = totalDownloadSize = 0;
    drepressQueue.clear();
    if (decompressCoroutine) decompressCoroutine->Stop();
    // The unpack job runs under its own handle, so it is stopped besides the routine waiting for
    // it.
    if (unpackJob_ && unpackJob_->info) unpackJob_->info->Stop();
    decompressedCount = totalDecompressCount = 0;
}

void RMSPackedLoad::ResetForTests() {
    PackedDataReset();
    decompressCoroutine.reset();
    unpackJob_.reset();
    errorMsg.clear();
    curWebRequestCount = 0;
}

// The body streams into a staging file, which becomes the ".lz4" file once
// it is complete.
engine::Routine RMSPackedLoad::DownloadRoutine(std::shared_ptr<PackedRequestState> state) {
    // This reference stays valid after the list entry is removed below, because the routine itself
    // holds the state.
    const PackedResourceInfo& info = state->packedResourceInfo;
    engine::Debug::Log("Start Download : " + state->loadPath);
    // The whole size is counted at the start, so the progress is an estimate that moves while the
    // body is still arriving.
    preloadedSize += info.size;
    const fs::path target = info.loadSavePath;
    std::error_code error;
    fs::create_directories(target.parent_path(), error);
    const fs::path staged = StagingPathFor(target);
    auto request = SendGetToFile(state->loadPath, staged.string());
    co_yield std::shared_ptr<engine::AsyncOperation>(request);
    if (state->dropped) {
        fs::remove(staged, error);
        co_return;
    }
    if (request->Result() != engine::WebRequestResult::Success) {
        // A full disk reads as such, so that the next poll gives SaveDataError.
        Fail(IsStorageFailure(*request) ? "Disk full: " + request->Error() : request->Error());
        co_return;
    }
    // The body is complete, so the smoothed value catches up at once.
    if (downloadedSize < preloadedSize) downloadedSize = preloadedSize;
    if (const std::string failed = InstallStagedFile(staged, target); !failed.empty()) {
        Fail("Disk full: " + failed);
        co_return;
    }
    co_yield engine::NextFrame{};
    if (state->dropped) co_return;
    // Leaving the list and joining the unpack queue happen without a wait between them, so no poll
    // can find both empty and report the work done.
    downloadList.remove(state);
    Drepress(info);
    curWebRequestCount -= 1;
}

// Unpacks from the ".lz4" file as it reads it (bounded memory) into a
// staging file beside the target, which replaces the target only when its
// digest is the listed one. Then records the file.
engine::Routine RMSPackedLoad::UnpackRoutine(PackedResourceInfo info) {
    const fs::path target = info.depressSavePath;
    std::error_code error;
    fs::create_directories(target.parent_path(), error);
    const fs::path staged = StagingPathFor(target);
    std::shared_ptr<UnpackJob> job = StartUnpackJob(CompressManager::Decompress(info.loadSavePath, staged.string()));
    // Published so that PackedDataReset can stop the job while this routine waits.
    unpackJob_ = job;
    while (!job->ended) co_yield engine::NextFrame{};
    // Cleared only if it is still this routine's job.
    if (unpackJob_ == job) unpackJob_.reset();
    if (!job->ok) {
        fs::remove(staged, error);
        engine::Debug::LogError(UnpackFailureText(info.depressSavePath, job->error));
        // The log gets the real reason; this fixed text makes the next poll choose SaveDataError.
        Fail("Disk full");
        co_return;
    }
    // An unreadable file gives an empty digest, which is refused on its own before any comparison.
    const std::string digest = LocalFileMD5(staged).value_or("");
    if (digest.empty() || !SameDigest(digest, info.digest)) {
        // The server's pack does not hold the listed file: nothing of it is
        // installed, and the ".lz4" goes so that the next run fetches anew.
        fs::remove(staged, error);
        fs::remove(info.loadSavePath, error);
        const std::string text = info.loadSavePath + " : unpacked digest " + (digest.empty() ? "(unreadable)" : digest) +
                                 " does not match the listed " + info.digest + "; not installed";
        Fail(text);  // logged by the next poll, as a failed download is
        co_return;
    }
    if (const std::string failed = InstallStagedFile(staged, target); !failed.empty()) {
        engine::Debug::LogError(failed);
        Fail("Disk full: " + failed);
        co_return;
    }
    UpdateStep("unpacked");
    co_yield engine::NextFrame{};
    engine::Debug::Log("Decompress Done : " + info.depressSavePath);
    fs::remove(info.loadSavePath, error);
    // Written after the rename, so a file is recorded only once it is in place. The line is the
    // listed name, "|" and the digest measured here.
    if (const std::string failed = AppendRecordLine(info.txtName, info.fileName + "|" + digest + "\n");
        !failed.empty()) {
        engine::Debug::LogError(failed);
        Fail("Disk full");
        co_return;
    }
    UpdateStep("recorded");
    decompressedCount += 1;
    Util::ClearMemory();
    // Released last: until then no second unpack starts, so two routines never rewrite a record at
    // the same time, and the polls do not report idle.
    decompressCoroutine.reset();
}

}  // namespace orv
