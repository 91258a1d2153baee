// One HTTP(S) or file:// request. Create it with one of the factories, set
// optional parts (headers, a file to stream the body into), then hand it to
// a WebRequestSystem: Send() lets it complete over frames (it is an
// AsyncOperation, so a routine can `co_yield` it), SendBlocking() returns
// when it is over.
//
//     auto request = engine::WebRequest::GetTexture(url);
//     web.Send(request);
//     co_yield std::shared_ptr<engine::AsyncOperation>(request);
//     if (request->Result() == engine::WebRequestResult::Success) use(*request->Texture());
//
// Results follow the platform's wording: a transport failure is a network
// error carrying libcurl's message; a status of 400 or more is an HTTP error
// whose text is the status line ("HTTP/1.1 404 Not Found"). Main thread only.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Routine.h"
#include "engine/web/TextureData.h"

namespace engine {

class AssetBundle;

enum class WebRequestResult {
    InProgress,           // not sent yet, or running
    Success,
    ConnectionError,      // network error: resolve, connect, TLS, time-out, refused redirect...
    ProtocolError,        // HTTP error: the server answered with a status of 400 or more
    DataProcessingError,  // the body arrived but could not be used (bad picture or bundle, body too large, disk)
};

// What the body is turned into once it has arrived.
enum class WebRequestKind { Bytes, Texture, AssetBundle };

// The one part of a multipart form POST.
struct MultipartPart {
    std::string fieldName;  // may be empty
    std::string fileName = "data.bin";
    std::string contentType = "application/octet-stream";
    std::vector<std::uint8_t> bytes;
};

class WebRequest : public AsyncOperation {
public:
    static std::shared_ptr<WebRequest> Get(std::string url);
    static std::shared_ptr<WebRequest> GetTexture(std::string url);
    static std::shared_ptr<WebRequest> GetAssetBundle(std::string url);
    static std::shared_ptr<WebRequest> Post(std::string url, std::vector<std::uint8_t> body, std::string contentType);
    static std::shared_ptr<WebRequest> PostMultipart(std::string url, MultipartPart part);

    ~WebRequest() override;
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // Before sending: an extra request header.
    void SetHeader(std::string name, std::string value);
    // Before sending: stream the body into `path` instead of memory. The body
    // goes to `path` + ".part" and is renamed into place on success; on any
    // failure the partial file is removed and an existing `path` is kept.
    // With `viaPartFile` false the body goes straight into `path` (a staging
    // file of the caller's own, which it moves into place itself); on
    // failure `path` is removed.
    void SetDownloadFile(std::filesystem::path path, bool viaPartFile = true);
    // Before sending: every body chunk is also passed to `observer` as it
    // arrives (to digest a download while it streams, say).
    void SetBodyObserver(std::function<void(const std::uint8_t* data, std::size_t size)> observer);

    const std::string& Url() const { return url_; }
    WebRequestKind Kind() const { return kind_; }
    bool IsSent() const { return sent_; }

    bool IsDone() const override { return result_ != WebRequestResult::InProgress; }
    float Progress() const override { return DownloadProgress(); }

    WebRequestResult Result() const { return result_; }
    bool IsNetworkError() const { return result_ == WebRequestResult::ConnectionError; }
    bool IsHttpError() const { return result_ == WebRequestResult::ProtocolError; }
    // The last HTTP status received (0 for file:// or when none arrived).
    long ResponseCode() const { return responseCode_; }
    // Empty on success.
    const std::string& Error() const { return error_; }

    std::uint64_t DownloadedBytes() const { return downloaded_; }
    // 0..1 from the announced length; 0 while unknown; 1 once done.
    float DownloadProgress() const;
    // Most body bytes this request held in memory at once (for a file
    // download, the largest chunk passed through).
    std::uint64_t BodyBufferHighWater() const { return highWater_; }

    // The body (empty for a file download), also on HTTP errors.
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
    std::string Text() const { return std::string(bytes_.begin(), bytes_.end()); }
    // Set for a successful texture request.
    const TextureData* Texture() const { return texture_ ? &*texture_ : nullptr; }
    // Set for a successful asset bundle request.
    const std::shared_ptr<AssetBundle>& Bundle() const { return bundle_; }

private:
    friend class WebRequestSystem;
    struct Transfer;  // libcurl state while sent

    WebRequest(std::string url, WebRequestKind kind);
    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self);
    static int OnProgress(void* self, long long total, long long now, long long, long long);
    void Complete(int curlCode);
    void Fail(WebRequestResult result, std::string error);

    std::string url_;
    WebRequestKind kind_;
    bool post_ = false;
    std::vector<std::uint8_t> postBody_;
    std::string contentType_;
    std::optional<MultipartPart> multipart_;
    std::vector<std::pair<std::string, std::string>> headers_;
    std::optional<std::filesystem::path> downloadFile_;
    bool downloadViaPartFile_ = true;
    std::function<void(const std::uint8_t*, std::size_t)> bodyObserver_;

    bool sent_ = false;
    WebRequestResult result_ = WebRequestResult::InProgress;
    long responseCode_ = 0;
    std::string error_;
    std::string statusLine_;
    std::vector<std::uint8_t> bytes_;
    std::uint64_t downloaded_ = 0;
    std::uint64_t expected_ = 0;
    std::uint64_t highWater_ = 0;
    std::uint64_t bodyLimit_ = 0;
    long timeoutMs_ = 0;  // whole-request limit set when sent (0: none)
    std::chrono::steady_clock::time_point sentAt_;
    bool bodyLimitHit_ = false;
    std::string fileError_;
    std::optional<TextureData> texture_;
    std::shared_ptr<AssetBundle> bundle_;
    std::unique_ptr<Transfer> transfer_;
};

}  // namespace engine
