// The data pack update the scripts start: the named data pack lists
// against the files on the device, one changed file at a time; or, with the
// size check, the sum of what would be fetched.
//
// A file is fetched into a staging file beside its place and installed only
// when its bytes match the listed digest. A name that would leave the data
// folder is refused.
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "engine/Debug.h"
#include "engine/web/WebRequest.h"
#include "resources/LineList.h"
#include "resources/LocalFiles.h"
#include "resources/OrvResourceManager.h"
#include "resources/UpdateSupport.h"
#include "scheduler/Coroutines.h"
#include "scripthost/Util.h"

namespace orv {

namespace fs = std::filesystem;

void OrvResourceManager::UpdateDataPacked(bool checkSize, std::vector<std::string> txtName) {
    dataPackedCount = 0;
    dataPackedDownloadCount = 0;
    dataDownloadDone = false;
    Coroutines::Start(DataPackedRoutine(checkSize, std::move(txtName)));
}

engine::Routine OrvResourceManager::DataPackedRoutine(bool checkSize, std::vector<std::string> txtName) {
    const double started = RealTimeSinceStart();
    // Every list is fetched before any file.
    std::vector<std::string> texts;
    for (const std::string& listName : txtName) {
        const std::string address = GetResourcePackedPath(listName);
        engine::Debug::Log("Load " + address);
        auto list = SendGet(address);
        co_yield std::shared_ptr<engine::AsyncOperation>(list);
        if (list->Result() != engine::WebRequestResult::Success) {
            engine::Debug::LogError(RequestFailure(address, *list));
            ShowErrorMsg(ERRORTEXT_CONTENT_PACK);
            co_return;
        }
        texts.push_back(list->Text());
        dataPackedDownloadCount += static_cast<float>(SplitLines(texts.back()).size());
    }

    for (const std::string& text : texts) {
        for (std::string_view line : SplitLines(text)) {
            if (IsBlankLine(line)) continue;
            const auto fields = SplitFields(line);
            const std::string name(Trim(fields[0]));
            if (!AcceptListName(name, "Data list entry")) continue;
            const fs::path local = GetResourceLocalPath(name);
            std::error_code error;
            fs::create_directories(local.parent_path(), error);
            const std::string digest(fields.size() > 1 ? Trim(fields[1]) : std::string_view());
            if (fs::exists(local, error) && fields.size() < 2)
                throw std::invalid_argument("data list line without a digest: \"" + std::string(line) + "\"");
            const LocalFileCheck check = CheckLocalFile(local, digest);  // exact: a lower-case digest never matches
            if (check == LocalFileCheck::Current) {
                dataPackedCount += 1;
                continue;
            }
            // A stale file stays until its replacement is renamed over it, so
            // a kill never leaves the name empty; a failed fetch removes it.
            auto dropStale = [&] {
                if (check == LocalFileCheck::Stale) fs::remove(local, error);
            };
            if (checkSize) {
                dropStale();
                const std::int32_t size = ParseListSize(fields.size() > 2 ? fields[2] : std::string_view(), line);
                currentDownloadSize += size;
                currentDepressSize += size;
                continue;
            }
            if (digest.empty()) {
                // Nothing to check a download against: skipped, not counted.
                dropStale();
                engine::Debug::LogError("Data list line without a digest skipped: " + std::string(line));
                continue;
            }
            const std::string address = GetResourcePackedPath(name);
            engine::Debug::Log("Update Data : " + address);
            const ListedFetch fetch = StartListedFetch(address, local, digest, check == LocalFileCheck::Stale);
            co_yield std::shared_ptr<engine::AsyncOperation>(fetch.request);
            switch (FinishListedFetch(fetch)) {
                case FetchOutcome::Installed: break;
                case FetchOutcome::Skipped: continue;  // not counted, no retry
                case FetchOutcome::StorageFailure: SetState(EState::SaveDataError); co_return;
            }
            dataPackedCount += 1;
        }
    }

    co_yield engine::WaitEndOfFrame{};
    Util::ClearMemory();
    dataDownloadDone = true;
    engine::Debug::Log("Update All Data Done !! Time = " + SecondsText(RealTimeSinceStart() - started));
}

}  // namespace orv
