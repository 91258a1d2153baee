// The image pack update the scripts start: each named image pack list
// against the local image record of that list and the files on the device.
// What is missing or stale is handed to the packed queue (a ".lz4" left
// from an earlier run with the listed packed size is only unpacked); with
// the size check the sizes are summed instead. The routine then polls the
// queue until it has fallen idle.
#include <charconv>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>

#include "engine/Debug.h"
#include "engine/web/WebRequest.h"
#include "resources/ImageRecord.h"
#include "resources/LineList.h"
#include "resources/OrvResourceManager.h"
#include "resources/RMSPackedLoad.h"
#include "resources/UpdateSupport.h"
#include "scheduler/Coroutines.h"

namespace orv {

namespace fs = std::filesystem;

namespace {

constexpr const char* kRolePictureList = "Jma.dat";
constexpr const char* kRolePictureFolder = "Jma";

// Role-picture archives numbered _1 to _100 are removed before the list of
// that folder is applied.
void RemoveNumberedArchives() {
    const fs::path folder = OrvResourceManager::GetResourceLocalPath(kRolePictureFolder);
    std::error_code error;
    if (!fs::is_directory(folder, error)) return;
    std::vector<fs::path> doomed;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        if (!entry.is_regular_file(error) || entry.path().extension() != ".jmxa") continue;
        const std::string stem = entry.path().stem().string();
        const std::size_t cut = stem.find('_');
        if (cut == std::string::npos) continue;
        const std::string_view second = std::string_view(stem).substr(cut + 1, stem.find('_', cut + 1) - cut - 1);
        int number = 0;
        const auto [end, failed] = std::from_chars(second.data(), second.data() + second.size(), number);
        if (failed == std::errc() && end == second.data() + second.size() && !second.empty() && number >= 1 &&
            number <= 100)
            doomed.push_back(entry.path());
    }
    for (const auto& path : doomed) fs::remove(path, error);
}

// The local image record of the list; a name recorded twice keeps its
// later digest, and the record is then written anew with one line a name.
std::map<std::string, std::string> ReadImageRecord(const std::string& listName) {
    ImageRecord record = ParseImageRecord(ReadLocalText(listName));
    if (record.repeated) {
        std::error_code error;
        fs::remove(OrvResourceManager::GetResourceLocalPath(listName), error);
        if (const std::string failed = WriteLocalText(listName, record.Text()); !failed.empty())
            engine::Debug::LogError(failed);
    }
    return std::move(record.digests);
}

std::uintmax_t FileLength(const fs::path& path) {
    std::error_code error;
    const auto length = fs::file_size(path, error);
    return error ? static_cast<std::uintmax_t>(-1) : length;
}

}  // namespace

void OrvResourceManager::UpdateImagePack(bool checkSize, std::vector<std::string> txtName) {
    checkImageDone = false;
    Coroutines::Start(ImagePackRoutine(checkSize, std::move(txtName)));
}

engine::Routine OrvResourceManager::ImagePackRoutine(bool checkSize, std::vector<std::string> txtName) {
    for (const std::string& listName : txtName) {
        if (!AcceptListName(listName, "Image pack list")) continue;
        if (listName == kRolePictureList) RemoveNumberedArchives();
        const std::string address = GetResourcePackedPath(listName);
        engine::Debug::Log("Load " + address);
        auto list = SendGet(address);
        co_yield std::shared_ptr<engine::AsyncOperation>(list);
        if (list->Result() != engine::WebRequestResult::Success) {
            engine::Debug::LogError(RequestFailure(address, *list));
            ShowErrorMsg(ERRORTEXT_CONTENT_PACK);
            co_return;
        }
        const std::string text = list->Text();
        const std::map<std::string, std::string> record = ReadImageRecord(listName);

        for (std::string_view line : SplitLines(text)) {
            if (IsBlankLine(line)) continue;
            const auto fields = SplitFields(line);
            if (fields.size() < 4)
                throw std::invalid_argument("image pack list line without its sizes: \"" + std::string(line) + "\"");
            const std::string name(Trim(fields[0]));
            if (!AcceptListName(name, "Image pack list entry")) continue;
            const std::int32_t size = ParseListSize(fields[2], line);
            const std::int32_t packedSize = ParseListSize(fields[3], line);
            const fs::path local = GetResourceLocalPath(name);
            std::error_code error;
            fs::create_directories(local.parent_path(), error);
            const auto recorded = record.find(name);
            if (recorded != record.end() && fs::exists(local, error)) {
                if (recorded->second == Trim(fields[1]) && FileLength(local) == static_cast<std::uintmax_t>(size))
                    continue;
                // Only a size check removes it here; an install renames the new
                // file over it, so a kill never leaves the name empty.
                if (checkSize) fs::remove(local, error);
            }
            const fs::path packed = fs::path(local) += ".lz4";
            const PackedResourceInfo info{listName,      name,       local.string(),
                                          packed.string(), packedSize, std::string(Trim(fields[1]))};
            if (fs::exists(packed, error)) {
                if (FileLength(packed) == static_cast<std::uintmax_t>(packedSize)) {
                    RMSPackedLoad::Drepress(info);
                    continue;
                }
                fs::remove(packed, error);
            }
            if (checkSize) {
                currentDownloadSize += packedSize;
                currentDepressSize += size;
                continue;
            }
            RMSPackedLoad::Download(info, GetResourcePackedPath(name + ".lz4"));
            co_yield engine::NextFrame{};
        }
    }
    checkImageDone = true;
    while (!RMSPackedLoad::packedDownloadDone()) co_yield engine::NextFrame{};
}

}  // namespace orv
