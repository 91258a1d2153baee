// The registry of role picture archives: one index per role part, built from
// the index at the head of every ".jmxa" archive in the "Jma" folder of the
// persistent data folder, and the reading of one picture's blob from the
// archive that holds it (package 0: the first pack packaged with the
// application as "FirstPack/JMA_FIRSTPACK"). One archive stays open between
// requests and is switched when a request needs another one.
//
// Static state, main thread only; a JmpBlob it hands out reads its bytes on
// any thread. The folder and the packaged-file reader are seams installed at
// start (the client wires the engine's); tests give their own. Reset() is the
// fixtures' reset.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rolepic/Jmp.h"
#include "rolepic/RolePart.h"

namespace orv {

class ArchiveStream;

class RolePicManager {
public:
    static constexpr const char* kFolderName = "Jma";
    static constexpr const char* kFirstPackName = "FirstPack/JMA_FIRSTPACK";

    struct JmpInfo {
        uint16_t packageId = 0;
        int32_t address = 0;
        int32_t size = 0;
        std::vector<uint8_t> jxtData;  // 80 bytes

        // "JMA_" + packageId in five digits + ".jmxa".
        std::string fileName() const;
    };

    // Where a picture's bytes lie in its archive, its frame-count table, and
    // the head of the blob (file header, frame headers and colour table).
    // Holds its archive open (archive reads keep no position), so the bytes
    // can be read later on any thread, whatever archive the manager has
    // switched to or closed by then.
    struct JmpBlob {
        uint16_t picId = 0;
        ERolePart rolePart = ERolePart::None;
        std::vector<uint8_t> jxtData;
        std::vector<uint8_t> head;
        std::shared_ptr<const ArchiveStream> archive;
        uint64_t address = 0;
        size_t size = 0;

        // Throws what reading the picture would throw (Jmp::CheckBlob on the head).
        void Check(const std::optional<std::vector<int>>& actions) const;
        // The whole blob into bytes (resized to it; its storage is reused);
        // bytes past the archive's end read as zero. Any thread.
        void ReadBytes(std::vector<uint8_t>& bytes) const;
        // The picture (throws for a broken blob, as Get does). Any thread;
        // buffer, when given, holds the blob's bytes meanwhile.
        std::shared_ptr<Jmp> Read(const std::optional<std::vector<int>>& actions,
                                  std::vector<uint8_t>* buffer = nullptr) const;
    };

    using PackagedFileReader = std::function<std::optional<std::vector<uint8_t>>(const std::string& name)>;

    // The index: role part -> picture id -> entry. No key at all before the
    // first Init and after Clear.
    static const std::map<ERolePart, std::map<uint16_t, JmpInfo>>& jmpInfos();
    static uint16_t jmaPackageId();
    static bool hasOpenArchive();

    // Rebuilds the index from every archive of the folder (in name order; an
    // entry read later replaces an earlier one). A broken archive is logged
    // and skipped; the others still load. Never throws.
    static void Init();
    // Empties the index completely and closes the open archive.
    static void Clear();
    // One role picture, or null for id 0 and for ids the index lacks (logged).
    // Throws when the index has no map for the part (before Init, after
    // Clear), when the archive cannot be opened, or when the blob is broken.
    static std::shared_ptr<Jmp> Get(ERolePart rolePart, uint16_t picId, const std::optional<std::vector<int>>& actions);
    // Get up to the reading of the picture: the same lookup, logs, archive
    // switch and errors, and the blob's head; none for id 0 and ids the
    // index lacks. With JmpBlob::Check a caller settles every error of Get
    // here and may read the picture later on another thread.
    static std::optional<JmpBlob> GetBlob(ERolePart rolePart, uint16_t picId);
    static std::shared_ptr<Jmp> GetJMP(ERolePart rolePart, uint16_t picId,
                                       const std::optional<std::vector<int>>& actions) {
        return Get(rolePart, picId, actions);
    }

    // The persistent data folder; archives are read from its "Jma" folder.
    static void SetPersistentDataPath(std::filesystem::path folder);
    static std::filesystem::path JmaFolder();
    // Reads a file packaged with the application (the first pack).
    static void SetPackagedFileReader(PackagedFileReader reader);

    // Clear() and forgets the seams (test fixtures).
    static void Reset();
};

}  // namespace orv
