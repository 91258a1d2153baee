/*
 * Finds role pictures by part and id and reads them out of their archives. Init fills the index
 * from the archive heads; GetBlob looks an entry up there, switches the open archive if needed and
 * returns a blob with its head already read. Get goes on to read the whole picture at once, while
 * a caller of GetBlob can do so later through the blob. Everything shared sits in one static
 * State, and a blob needs none of it once it has been handed out.
 */
#include "rolepic/RolePicManager.h"

#include <algorithm>
#include <stdexcept>

#include "rolepic/ArchiveStream.h"
#include "rolepic/JmaIndex.h"
#include "rolepic/RolepicLog.h"

namespace orv {

namespace {

// jmaPackageId tells which archive jmaStream is and has a meaning only while the stream is set,
// since 0 is also the id of the packaged first pack.
struct State {
    std::map<ERolePart, std::map<uint16_t, RolePicManager::JmpInfo>> jmpInfos;
    std::shared_ptr<const ArchiveStream> jmaStream;
    uint16_t jmaPackageId = 0;
    std::optional<std::filesystem::path> dataFolder;
    RolePicManager::PackagedFileReader packagedReader;
};

// Built on first use, so a call made during another file's static initialisation still finds it
// ready.
State& S() {
    static State state;
    return state;
}

// Reads and checks one archive's index; throws for a broken one.
std::vector<JmaIndexEntry> ReadArchiveIndex(const std::filesystem::path& path) {
    FileArchive archive(path);
    uint8_t countBytes[2] = {0, 0};
    if (archive.ReadAt(0, countBytes) != 2) throw std::runtime_error("archive is shorter than its entry count");
    // The count is stored low byte first: bytes 0x2C 0x01 give 0x012C, which is 300 entries.
    const size_t count = static_cast<size_t>(countBytes[0]) | (static_cast<size_t>(countBytes[1]) << 8);
    // Tested before the buffer is allocated, so a false count in a short file cannot demand more
    // memory than the file has bytes.
    if (JmaIndexSize(count) > archive.size())
        throw std::runtime_error("archive index of " + std::to_string(count) + " entries runs past the end (" +
                                 std::to_string(archive.size()) + " bytes)");
    std::vector<uint8_t> head(JmaIndexSize(count));
    if (archive.ReadAt(0, head) != head.size()) throw std::runtime_error("archive index could not be read");
    return ReadJmaIndex(head, archive.size(), JmaPackageIdOf(path.filename().string()));
}

std::vector<std::filesystem::path> ListArchives(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& item : std::filesystem::directory_iterator(folder)) {  // throws when missing
        if (item.is_regular_file() && item.path().extension() == ".jmxa") files.push_back(item.path());
    }
    // Directory order is unspecified. Sorting fixes which archive wins when two hold the same part
    // and id: the one with the later name.
    std::sort(files.begin(), files.end());
    return files;
}

// Package 0 comes whole from the packaged-file reader into memory and needs no data folder; any
// other package is opened as a file. A reader that is not installed and one that returns nothing
// end in the same error.
std::shared_ptr<const ArchiveStream> OpenArchive(uint16_t packageId, const std::string& fileName) {
    if (packageId != 0) return std::make_shared<FileArchive>(RolePicManager::JmaFolder() / fileName);
    std::optional<std::vector<uint8_t>> bytes;
    if (S().packagedReader) bytes = S().packagedReader(RolePicManager::kFirstPackName);
    if (!bytes) throw std::runtime_error(std::string("packaged first pack ") + RolePicManager::kFirstPackName +
                                         " is missing");
    return std::make_shared<MemoryArchive>(std::move(*bytes));
}

}  // namespace

std::string RolePicManager::JmpInfo::fileName() const { return JmaFileName(packageId); }

const std::map<ERolePart, std::map<uint16_t, RolePicManager::JmpInfo>>& RolePicManager::jmpInfos() {
    return S().jmpInfos;
}
uint16_t RolePicManager::jmaPackageId() { return S().jmaPackageId; }
bool RolePicManager::hasOpenArchive() { return S().jmaStream != nullptr; }

void RolePicManager::SetPersistentDataPath(std::filesystem::path folder) { S().dataFolder = std::move(folder); }
void RolePicManager::SetPackagedFileReader(PackagedFileReader reader) { S().packagedReader = std::move(reader); }

std::filesystem::path RolePicManager::JmaFolder() {
    if (!S().dataFolder) throw std::runtime_error("no persistent data folder is set for the role picture archives");
    return *S().dataFolder / kFolderName;
}

void RolePicManager::Init() {
    auto& infos = S().jmpInfos;
    // Every part gets an empty map before the folder is listed. Even if the listing fails, GetBlob
    // then reports an id as not found instead of throwing for a missing part.
    for (int part = 0; part < ROLE_PART_COUNT; ++part) infos[static_cast<ERolePart>(part)] = {};
    std::vector<std::filesystem::path> files;
    try {
        files = ListArchives(JmaFolder());
    } catch (const std::exception& e) {
        RolepicLog::Error(e.what());
    }
    for (const auto& file : files) {
        try {
            // The whole index is checked before any entry joins, so a broken
            // archive adds nothing.
            for (const JmaIndexEntry& e : ReadArchiveIndex(file)) {
                infos[e.IndexedPart()][e.picId] =
                    JmpInfo{e.packageId, e.address, e.size, std::vector<uint8_t>(e.jxtData.begin(), e.jxtData.end())};
            }
        } catch (const std::exception& e) {
            RolepicLog::Error("Skipped archive " + file.filename().string() + ": " + e.what());
        }
    }
    RolepicLog::Warning("Import All JMA Finished !!");
    for (int part = 0; part < ROLE_PART_COUNT; ++part) {
        const auto value = static_cast<ERolePart>(part);
        RolepicLog::Warning(RolePartName(value) + " Count = " + std::to_string(infos[value].size()));
    }
}

// Removes the part keys too, so GetBlob throws for any id other than 0 until Init runs again.
// Blobs already handed out share ownership of their archive and stay readable.
void RolePicManager::Clear() {
    S().jmpInfos.clear();
    S().jmaStream.reset();
    S().jmaPackageId = 0;
}

void RolePicManager::Reset() {
    Clear();
    S().dataFolder.reset();
    S().packagedReader = nullptr;
}

// Works from the head that GetBlob stored, without reading the archive again.
void RolePicManager::JmpBlob::Check(const std::optional<std::vector<int>>& actions) const {
    Jmp::CheckBlob(head, size, jxtData, actions);
}

void RolePicManager::JmpBlob::ReadBytes(std::vector<uint8_t>& bytes) const {
    bytes.resize(size);
    // A blob without an archive counts as 0 bytes read and so comes out as all zeros.
    const size_t got = archive ? archive->ReadAt(address, bytes) : 0;
    // Needed because a reused buffer still holds the previous blob's bytes: with a size of 100 and
    // 60 bytes read, positions 60 to 99 are cleared.
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(got), bytes.end(), uint8_t{0});  // past the end: zero
}

std::shared_ptr<Jmp> RolePicManager::JmpBlob::Read(const std::optional<std::vector<int>>& actions,
                                                   std::vector<uint8_t>* buffer) const {
    std::vector<uint8_t> own;
    // Refers to the caller's buffer or to the local one, so a caller that reads many pictures can
    // avoid a new allocation for each.
    std::vector<uint8_t>& bytes = buffer != nullptr ? *buffer : own;
    ReadBytes(bytes);
    return std::make_shared<Jmp>(picId, rolePart, bytes, jxtData, actions);
}

std::shared_ptr<Jmp> RolePicManager::Get(ERolePart rolePart, uint16_t picId,
                                         const std::optional<std::vector<int>>& actions) {
    const std::optional<JmpBlob> blob = GetBlob(rolePart, picId);
    return blob ? blob->Read(actions) : nullptr;
}

std::optional<RolePicManager::JmpBlob> RolePicManager::GetBlob(ERolePart rolePart, uint16_t picId) {
    // Tested before the part lookup, so id 0 gives no picture and no error even before Init.
    if (picId == 0) return std::nullopt;
    State& s = S();
    const auto part = s.jmpInfos.find(rolePart);
    if (part == s.jmpInfos.end())
        throw std::out_of_range("the role picture index has no " + RolePartName(rolePart) +
                                " part (RolePicManager.Init has not run)");
    const auto found = part->second.find(picId);
    if (found == part->second.end()) {
        RolepicLog::Error("JMP [" + RolePartName(rolePart) + "][" + std::to_string(picId) + "] Not Found !!");
        return std::nullopt;
    }
    const JmpInfo& info = found->second;
    // The id alone is not enough: with nothing open it is 0 after Clear, which would look like a
    // match for the first pack.
    if (!s.jmaStream || info.packageId != s.jmaPackageId) {
        RolepicLog::Warning("Switch FileStream To " + info.fileName() + " For " + std::to_string(picId));
        // The old stream is dropped before the new one is opened. If opening throws, the stream
        // stays null, and the next request tries again whatever id was recorded.
        s.jmaStream.reset();
        s.jmaPackageId = info.packageId;
        s.jmaStream = OpenArchive(info.packageId, info.fileName());
    }
    // A blob can never be larger than the archive that holds it; refusing
    // such sizes keeps the buffer bounded by real bytes.
    if (static_cast<uint64_t>(info.size) > s.jmaStream->size())
        throw std::runtime_error("JMP [" + RolePartName(rolePart) + "][" + std::to_string(picId) + "] size " +
                                 std::to_string(info.size) + " exceeds its archive " + info.fileName());
    JmpBlob blob{picId, rolePart, info.jxtData, {}, s.jmaStream, static_cast<uint64_t>(info.address),
                 static_cast<size_t>(info.size)};
    // Only the head is read now: the headers and colour table that Check needs.
    std::vector<uint8_t> first(std::min<size_t>(blob.size, Jmp::JMP_HEADER_SIZE), 0);
    blob.archive->ReadAt(blob.address, first);
    // The head's length depends on its contents, so it takes two reads from the same address: at
    // most JMP_HEADER_SIZE bytes to work out the length, then the complete head. For a blob
    // shorter than the header, the first read is limited to the blob's size.
    blob.head.assign(Jmp::BlobHeadSize(first, blob.size), 0);
    blob.archive->ReadAt(blob.address, blob.head);
    return blob;
}

}  // namespace orv
