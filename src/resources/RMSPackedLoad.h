// The packed queue: LZ4-packed image and role-picture files fetched from the
// update server one at a time, unpacked one at a time, and recorded in the
// local image record of their list. Work advances only while a routine
// polls packedDownloadDone(), once per frame: each poll starts the next
// download and the next unpack, moves the smoothed progress, and turns a
// failure into a resource state. Static, main thread only.
//
// Files are never half-installed: a download streams into a staging file
// that becomes the ".lz4" file once complete; an unpack reads the ".lz4"
// file as it goes and writes a temporary file, which is renamed onto its
// place only when its digest is the listed one; the record is rewritten
// whole. An unpacked file of another digest fails the queue like a failed
// download: logged, not recorded, the old file kept, the ".lz4" removed.
#pragma once

#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <string>

#include "engine/Routine.h"

namespace orv {

class CoroutineInfo;
struct UnpackJob;

struct PackedResourceInfo {
    std::string txtName;          // the server list, which names the local image record
    std::string fileName;         // the file's name as listed
    std::string depressSavePath;  // the local file to unpack into
    std::string loadSavePath;     // the local ".lz4" file the download is stored in
    int size = 0;                 // packed size in bytes
    std::string digest;           // the list's MD5 of the unpacked file
};

struct PackedRequestState {
    std::string loadPath;  // server address
    bool isDownload = false;
    PackedResourceInfo packedResourceInfo;
    bool dropped = false;  // a reset let go of it while its download ran
};

class RMSPackedLoad {
public:
    static constexpr int Max_WebRequestCount = 1;
    static constexpr int Max_PreLoadAddSize = 113664;

    static std::list<std::shared_ptr<PackedRequestState>> downloadList;
    static std::deque<PackedResourceInfo> drepressQueue;
    static std::shared_ptr<CoroutineInfo> decompressCoroutine;
    static int downloadedSize;
    static int preloadedSize;
    static int totalDownloadSize;
    static int decompressedCount;
    static int totalDecompressCount;
    static std::string errorMsg;
    static int curWebRequestCount;

    static void Download(const PackedResourceInfo& packedResourceInfo, const std::string& loadPath);
    static void Drepress(const PackedResourceInfo& packedResourceInfo);
    // The pump: false while work remains, true once idle or failed.
    static bool packedDownloadDone();
    // No side effects.
    static bool downloadDone();
    static void PackedDataReset();

    // Everything back to the start, the sticky failure and the count of
    // running downloads included (test fixtures).
    static void ResetForTests();

private:
    static engine::Routine DownloadRoutine(std::shared_ptr<PackedRequestState> state);
    static engine::Routine UnpackRoutine(PackedResourceInfo info);
    static void Fail(const std::string& text);
    static std::shared_ptr<UnpackJob> unpackJob_;
};

}  // namespace orv
