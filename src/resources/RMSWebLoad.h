// The bundle queue: asset bundles and packages fetched from the update
// server one at a time and unpacked one at a time, each unpack followed by
// its completion action (the update routines record the bundle there).
// Work advances only while a routine polls done(), once per frame: each
// poll starts the next download and the next unpack, moves the smoothed
// progress, and turns a failure into a resource state. Static, main thread
// only.
//
// A download streams into a staging file that becomes the ".zfp" file once
// complete; unpacked files are renamed into place whole. An unpack that
// fails runs no completion action, so a broken bundle is never recorded as
// installed; the next poll reports DepressError (SaveDataError when the
// disk is full).
#pragma once

#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <string>

#include "engine/Routine.h"
#include "resources/BundleList.h"

namespace engine {
class WebRequest;
}

namespace orv {

class CoroutineInfo;
struct UnpackJob;

struct RequestState {
    std::shared_ptr<engine::WebRequest> request;
    BundleInfo bundleInfo;
    std::string loadPath;  // server address
    std::string savePath;  // local file the download is stored in
    bool isPackage = false;
    bool isDownload = false;
    std::function<void(const BundleInfo&)> callback;  // after a successful unpack; may be empty
    bool dropped = false;  // a reset let go of it while its download ran
};

class RMSWebLoad {
public:
    static constexpr int LOADING_LIMIT = 1;
    static constexpr int Max_PreLoadAddSize = 113664;

    static std::list<std::shared_ptr<RequestState>> downloadList;
    static std::deque<std::shared_ptr<RequestState>> decompressQueue;
    static std::shared_ptr<CoroutineInfo> decompressCoroutine;
    static int downloadedSize;
    static int preloadedSize;
    static int totalDownloadSize;
    static int decompressedCount;
    static int totalDecompressCount;
    static std::string errorMsg;
    static int curWebRequestCount;

    static void Download(const BundleInfo& bundleInfo, const std::string& loadPath, const std::string& savePath,
                         bool isPackage, std::function<void(const BundleInfo&)> callback);
    // The pump: false while work remains, true once idle or failed.
    static bool done();
    // No side effects.
    static bool downloadDone();
    static void Reset();

    // Everything back to the start, the sticky failure included (test fixtures).
    static void ResetForTests();

private:
    static engine::Routine DownloadRoutine(std::shared_ptr<RequestState> state);
    static engine::Routine UnpackRoutine(std::shared_ptr<RequestState> state);
    static void Fail(const std::string& text);
    static std::shared_ptr<UnpackJob> unpackJob_;
};

}  // namespace orv
