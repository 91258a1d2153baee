// Pieces the update routines and the two queues share: requests to the
// update server, the digest and size fields of the lists, the local bundle
// lists and text files, and unpack routines whose failure is a result.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Routine.h"
#include "resources/BundleList.h"
#include "resources/LineList.h"

namespace engine {
class WebRequest;
}

namespace orv {

class CoroutineInfo;

// A GET already sent; the caller waits for it by yielding it.
std::shared_ptr<engine::WebRequest> SendGet(const std::string& address);
// A GET whose body streams into `file` (bounded memory whatever its size).
std::shared_ptr<engine::WebRequest> SendGetToFile(const std::string& address, const std::string& file);
// The request failed on the device's storage, not in the transfer.
bool IsStorageFailure(const engine::WebRequest& request);
// The failure text of a finished request: address + " : " + the error.
std::string RequestFailure(const std::string& address, const engine::WebRequest& request);

// One listed file fetched by an update: streamed into a staging file beside
// `local`, installed (renamed over it) only when its bytes match the listed
// digest. A stale file stays until then. The digest is taken from the body
// as it streams, so the staging file is written once and never read back.
class StreamMD5;
struct ListedFetch {
    std::string address;
    std::filesystem::path local;
    std::filesystem::path staged;
    std::string digest;
    bool replacesStale = false;
    std::shared_ptr<engine::WebRequest> request;  // yield it to wait
    std::shared_ptr<StreamMD5> bodyDigest;
};
ListedFetch StartListedFetch(std::string address, std::filesystem::path local, std::string digest, bool replacesStale);
enum class FetchOutcome { Installed, Skipped, StorageFailure };
// Once the request has finished. A failure is logged; a failed request or
// a digest mismatch also removes the stale file (Skipped); a failure of the
// device's storage leaves it as it was (StorageFailure).
FetchOutcome FinishListedFetch(const ListedFetch& fetch);

// Digests compared in either letter case: used only to accept a download,
// never to decide whether a local file is current (that test is exact).
bool SameDigest(std::string_view a, std::string_view b);
// Seconds since start-up of the running engine (0 without one), and the
// float as the log lines write it.
double RealTimeSinceStart();
std::string SecondsText(double seconds);

// A name from a downloaded list that stays inside the data folder; a
// refused one is logged with `what` and gives false.
bool AcceptListName(std::string_view name, std::string_view what);

// UTF-8 text files of the persistent data folder: a missing file reads as
// empty text; writing empty text does nothing; a write goes through a
// temporary file and gives the failure text (empty on success).
std::string ReadLocalText(const std::string& name);
std::string WriteLocalText(const std::string& name, const std::string& text);

// The local bundle list `name`; none when it is missing or empty, and none
// (logged) when it cannot be parsed.
std::optional<BundleContainer> ReadLocalBundleList(const std::string& name);
// Written whole through a temporary file; the failure text, or empty.
std::string WriteLocalBundleList(const std::string& name, const BundleContainer& list);

// An unpack routine run as a scheduler routine of its own, so that its
// failure becomes a result rather than ending the queue's routine.
struct UnpackJob {
    bool ended = false;
    bool ok = false;
    std::string error;
    std::shared_ptr<CoroutineInfo> info;
};
std::shared_ptr<UnpackJob> StartUnpackJob(engine::Routine routine);
// The queue's failure text for a failed unpack: "Disk full" first when the
// device ran out of space, so that it maps to SaveDataError.
std::string UnpackFailureText(const std::string& what, const std::string& error);

}  // namespace orv
