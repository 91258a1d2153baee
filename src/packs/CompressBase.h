// Base of the pack unpacker: the buffers and counters of the pack in
// progress and the unpacking steps, independent of the compression method.
//
// A pack is unpacked in two steps: ReadInfo collects the index (up to
// HEAD_INFO_BUFFER_SIZE bytes) and parses it; ReadFile then decodes every
// entry into SavePath + name + extension (".dat" for "ResourceList",
// ".bnd3d" for everything else). Every operation exists as a routine that
// spreads the work over frames and as a one-call "...Test" form; both use
// the same step functions below.
//
// Main thread only, one pack or file at a time. Routines keep `this`, which
// must outlive them, and the span they were given. DataReadAndDeCompress
// owns its pack: the routines it starts share the bytes, so stopping it at
// any point (its runner dropping it, a scheduler stop) is safe. Its end, in
// whatever way, stops the entry routines still running on the scheduler at
// their next step and clears the counters; starting the next pack does the
// same for one still in progress.
//
// Entries are written through a temporary file and renamed into place when
// complete (ByteStreams.h): a failed entry leaves no file of its own and an
// older file of that name intact; entries finished before stay.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/Routine.h"
#include "packs/ByteStreams.h"
#include "packs/RoutineLaunch.h"
#include "packs/ZFileInfo.h"
#include "packs/ZPackHeader.h"

namespace orv {

class CompressBase {
public:
    static constexpr uint16_t HEAD_INFO_BUFFER_SIZE = 10240;
    static constexpr int32_t BUFFER_SIZE = 1000000;
    static constexpr const char* RESOURCES_LIST_FILENAME = "ResourceList";
    static constexpr const char* RESOURCES_EXTENSION = ".bnd3d";
    static constexpr const char* TXT_FORMAT = ".txt";
    static constexpr const char* DAT_FORMAT = ".dat";

    // Folder prefix of output files.
    std::string SavePath;

    CompressBase();
    virtual ~CompressBase();
    CompressBase(const CompressBase&) = delete;
    CompressBase& operator=(const CompressBase&) = delete;

    // Drops both buffers, the header, the entry records and the entry buffer.
    virtual void Dispose();
    // Ends a pack: the counters become 0; the entry records stay.
    virtual void Clear();

    virtual engine::Routine ReadInfo(std::span<const uint8_t> data, int64_t off, int64_t len);
    virtual engine::Routine ReadFile(std::span<const uint8_t> data, int64_t off, int64_t len);
    // Unpacks a whole pack into the persistent data folder.
    virtual engine::Routine DataReadAndDeCompress(std::vector<uint8_t> downloadData);
    virtual void ReadInfoTest(std::span<const uint8_t> data, int64_t off, int64_t len);
    virtual void ReadFileTest(std::span<const uint8_t> data, int64_t off, int64_t len);
    virtual void DataReadAndDeCompressTest(std::span<const uint8_t> data, const std::string& savePath);

    // Unpacks the pack file at packPath into saveFolder, reading it as it
    // goes: memory stays at one chunk and the index, whatever the pack's
    // size. Same rules, progress and end as DataReadAndDeCompress; entries
    // are decoded nested in the caller's runner, one transfer buffer per
    // frame. A file shorter than its index unpacks nothing (FileInfos()
    // stays empty, PackHeader() tells the index size).
    virtual engine::Routine UnpackFile(std::string packPath, std::string saveFolder);

    virtual bool Compress(const std::string& openFilePath, const std::string& saveFilePath) = 0;
    virtual bool Compress(std::span<const uint8_t> data, const std::string& saveFilePath) = 0;
    virtual std::vector<uint8_t> Decompress(std::span<const uint8_t> data) = 0;
    virtual bool DecompressCheck(std::span<const uint8_t> data, const std::string& saveFilePath) = 0;
    virtual engine::Routine Decompress(std::vector<uint8_t> data, std::string saveFilePath) = 0;
    virtual engine::Routine Decompress(std::string openFilePath, std::string saveFilePath) = 0;

    // Entries finished / entries of the current pack; 0 without an index
    // and for a pack without entries.
    float GetDecompressProgress() const;

    // Where nested routines run (default: nested in the caller's runner).
    void SetRoutineStarter(packs::RoutineStarter starter) { starter_ = std::move(starter); }
    // The persistent data folder that DataReadAndDeCompress unpacks into.
    void SetPersistentDataPath(std::string path) { persistentDataFolder_ = std::move(path); }

    const ZPackHeader& PackHeader() const { return mZPackHeader; }
    const std::optional<std::vector<ZFileInfo>>& FileInfos() const { return mZFileInfoAy; }

protected:
    // Decodes one chunk stream held by the caller into a file, one transfer
    // buffer per frame. ReadFile runs it for every entry.
    virtual engine::Routine DecompressEntry(std::span<const uint8_t> data, std::string saveFilePath) = 0;
    // The same from a source the routine owns.
    virtual engine::Routine DecompressEntry(std::unique_ptr<packs::ByteSource> source,
                                            std::string saveFilePath) = 0;
    // The transfer buffer (BUFFER_SIZE bytes), allocated again after Dispose.
    uint8_t* TransferBuffer();

    int32_t mDecompressCount = 0;
    std::vector<uint8_t> mHeadInfoBuffer;
    std::vector<uint8_t> mBuffer;
    int32_t mHeadInfoSize = 0;
    int32_t mfrcvsz = 0;
    std::string mExtension;
    ZPackHeader mZPackHeader;
    std::optional<std::vector<ZFileInfo>> mZFileInfoAy;
    std::optional<std::vector<uint8_t>> mDataWirte;

private:
    struct FileRange {
        int64_t off = 0;
        int64_t len = 0;
    };
    struct EntryWork {
        std::span<const uint8_t> bytes;  // the entry's whole chunk stream
        std::string path;
    };

    // Collects and parses the index; gives the range of entry data to read
    // when the index is complete.
    std::optional<FileRange> ReadInfoStep(std::span<const uint8_t> data, int64_t off, int64_t len);
    // True while entries of the current pack are left.
    bool EntriesLeft() const;
    // Gathers the next entry's bytes from data[off, off + len); throws when
    // the data ends before the entry does or its name is refused.
    EntryWork NextEntry(std::span<const uint8_t> data, int64_t& off, int64_t& len);
    void FinishEntry();
    void ThrowIfDisposedSince(uint64_t generation) const;
    // Entry path for the current entry: extension chosen, folders made.
    std::string CurrentEntryPath();

    // The pack of one DataReadAndDeCompress, shared by its routines.
    struct PackRun : packs::StopToken {
        std::vector<uint8_t> bytes;
    };
    class RunScope;
    // Stops the pack in progress, if any, and starts a new one.
    std::shared_ptr<PackRun> BeginRun();
    // Stops `run`; when it is still the current one, clears the counters.
    void EndRun(const std::shared_ptr<PackRun>& run);

    std::shared_ptr<PackRun> run_;  // the pack in progress, or none
    uint64_t mGeneration = 0;       // counts Dispose calls
    packs::RoutineStarter starter_;
    std::string persistentDataFolder_;
};

}  // namespace orv
