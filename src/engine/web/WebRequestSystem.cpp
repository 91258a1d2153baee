/*
 * Drives every request through one curl multi handle. Send() takes an idle or new easy handle, has
 * Configure() fill it and files the request in running_ under that handle; Poll() and
 * SendBlocking() advance the transfers, and CollectFinished() completes those that ended. running_
 * shares ownership, so a request lives on while curl holds raw pointers into it. A finished or
 * aborted handle goes through the same steps: out of the multi handle and running_, Complete(),
 * then Release(), which keeps it for reuse.
 */
#include "engine/web/WebRequestSystem.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>

#include "engine/web/WebLog.h"
#include "engine/web/WebTransfer.h"

namespace engine {

namespace {

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

struct WebRequestSystem::Multi {
    CURLM* handle = nullptr;
    std::vector<CURL*> idle;  // finished easy handles kept for reuse
    // How the extra CA file joins the system store: the system's hashed
    // certificate folder beside the extra file, or, where libcurl knows no
    // such folder, one PEM blob of the system bundle plus the extra file
    // (copied into each transfer).
    std::string systemCaPath;
    std::string combinedCaPem;

    ~Multi() {
        // Easy handles go before the multi handle. ~WebRequestSystem() has aborted the running
        // ones by now, so idle holds them too.
        for (CURL* easy : idle) curl_easy_cleanup(easy);
        if (handle) curl_multi_cleanup(handle);
    }
};

WebRequestSystem::WebRequestSystem(WebRequestSettings settings)
    : settings_(std::move(settings)), multi_(std::make_unique<Multi>()) {
    GlobalInit();
    multi_->handle = curl_multi_init();
    if (!settings_.extraCaFile.empty()) {
        CURL* probe = curl_easy_init();
        char* caPath = nullptr;
        char* caInfo = nullptr;
        curl_easy_getinfo(probe, CURLINFO_CAPATH, &caPath);
        curl_easy_getinfo(probe, CURLINFO_CAINFO, &caInfo);
        if (caPath && *caPath) {
            multi_->systemCaPath = caPath;
        } else {
            // A CA blob replaces the default bundle, so both texts go into it. The newline keeps
            // two PEM blocks apart when the first file does not end with one.
            multi_->combinedCaPem = (caInfo ? ReadText(caInfo) : std::string()) + "\n" +
                                    ReadText(settings_.extraCaFile);
        }
        curl_easy_cleanup(probe);
    }
}

WebRequestSystem::~WebRequestSystem() {
    // Abort() erases from running_, so the loop walks a copy, which also keeps each request alive
    // until its Abort() returns.
    auto running = running_;
    for (auto& [easy, request] : running) Abort(request);
}

// Returns false with the request already failed. curl keeps plain pointers to the request, its
// error buffer and its POST body, so these must stay in place until the handle is reset.
bool WebRequestSystem::Configure(WebRequest& request) {
    auto& transfer = *request.transfer_;
    CURL* easy = transfer.easy;
    const auto& s = settings_;
    bool ok = true;
    // One refused option makes ok false for good, but the remaining steps still run; the result is
    // read at the end, when a download file may already be open.
    auto set = [&](CURLoption option, auto value) {
        if (curl_easy_setopt(easy, option, value) != CURLE_OK) ok = false;
    };
    set(CURLOPT_URL, request.url_.c_str());
    set(CURLOPT_PRIVATE, static_cast<void*>(&request));
    set(CURLOPT_ERRORBUFFER, transfer.errorBuffer);
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_PROTOCOLS_STR, "http,https,file");
    // Redirects may only lead to TLS-protected addresses.
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_REDIR_PROTOCOLS_STR, "https");
    set(CURLOPT_MAXREDIRS, s.maxRedirects);
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    if (!s.extraCaFile.empty()) {
        if (!multi_->systemCaPath.empty()) {
            set(CURLOPT_CAINFO, s.extraCaFile.c_str());
            set(CURLOPT_CAPATH, multi_->systemCaPath.c_str());
        } else {
            curl_blob blob{multi_->combinedCaPem.data(), multi_->combinedCaPem.size(), CURL_BLOB_COPY};
            set(CURLOPT_CAINFO_BLOB, &blob);
        }
    }
    set(CURLOPT_CONNECTTIMEOUT_MS, s.connectTimeoutMs);
    set(CURLOPT_LOW_SPEED_LIMIT, s.lowSpeedBytesPerSecond);
    set(CURLOPT_LOW_SPEED_TIME, s.lowSpeedSeconds);
    // 0 switches the limit off. Complete() compares timeoutMs_ and sentAt_ with the clock to
    // recognise this limit.
    request.timeoutMs_ = request.downloadFile_ ? 0 : s.requestTimeoutMs;
    request.sentAt_ = std::chrono::steady_clock::now();
    set(CURLOPT_TIMEOUT_MS, request.timeoutMs_);
    set(CURLOPT_USERAGENT, s.userAgent.c_str());
    // Enforced twice: curl refuses a larger announced length, and OnBody() counts what really
    // arrives.
    request.bodyLimit_ = request.downloadFile_ ? s.maxFileBytes : s.maxBodyBytes;
    set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.bodyLimit_));
    set(CURLOPT_WRITEFUNCTION, &WebRequest::OnBody);
    set(CURLOPT_WRITEDATA, static_cast<void*>(&request));
    set(CURLOPT_HEADERFUNCTION, &WebRequest::OnHeader);
    set(CURLOPT_HEADERDATA, static_cast<void*>(&request));
    set(CURLOPT_NOPROGRESS, 0L);
    set(CURLOPT_XFERINFOFUNCTION, +[](void* self, curl_off_t total, curl_off_t now, curl_off_t ut, curl_off_t un) {
        // curl_off_t need not be the same type as long long, so OnProgress cannot be handed over
        // directly; the plus sign turns the lambda into a C function pointer.
        return WebRequest::OnProgress(self, total, now, ut, un);
    });
    set(CURLOPT_XFERINFODATA, static_cast<void*>(&request));

    for (const auto& [name, value] : request.headers_) {
        transfer.headers = curl_slist_append(transfer.headers, (name + ": " + value).c_str());
    }
    // PostMultipart() sets post_ as well, so the form must be tested before the plain body.
    if (request.post_ && request.multipart_) {
        const auto& part = *request.multipart_;
        transfer.mime = curl_mime_init(easy);
        curl_mimepart* field = curl_mime_addpart(transfer.mime);
        curl_mime_name(field, part.fieldName.c_str());
        curl_mime_filename(field, part.fileName.c_str());
        curl_mime_type(field, part.contentType.c_str());
        curl_mime_data(field, reinterpret_cast<const char*>(part.bytes.data()), part.bytes.size());
        set(CURLOPT_MIMEPOST, transfer.mime);
    } else if (request.post_) {
        set(CURLOPT_POST, 1L);
        set(CURLOPT_POSTFIELDS, reinterpret_cast<const char*>(request.postBody_.data()));
        set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.postBody_.size()));
        transfer.headers = curl_slist_append(transfer.headers, ("Content-Type: " + request.contentType_).c_str());
    }
    if (transfer.headers) set(CURLOPT_HTTPHEADER, transfer.headers);

    if (request.downloadFile_) {
        transfer.partPath = *request.downloadFile_;
        // Appends to the file name: "map.bin" becomes "map.bin.part".
        if (request.downloadViaPartFile_) transfer.partPath += ".part";
        transfer.file = std::fopen(transfer.partPath.c_str(), "wb");
        if (!transfer.file) {
            request.Fail(WebRequestResult::DataProcessingError,
                         "Failed writing received data to disk: " + transfer.partPath.string() + ": " +
                             std::strerror(errno));
            transfer.partPath.clear();
            return false;
        }
    }
    if (!ok) request.Fail(WebRequestResult::ConnectionError, "Failed to set up the request");
    return ok;
}

std::shared_ptr<WebRequest> WebRequestSystem::Send(std::shared_ptr<WebRequest> request) {
    if (!request || request->sent_) return request;
    request->sent_ = true;
    request->transfer_ = std::make_unique<WebRequest::Transfer>();
    auto& transfer = *request->transfer_;
    if (!multi_->idle.empty()) {
        transfer.easy = multi_->idle.back();
        multi_->idle.pop_back();
    } else {
        transfer.easy = curl_easy_init();
    }
    if (!transfer.easy) {
        request->Fail(WebRequestResult::ConnectionError, "Failed to create a transfer");
        request->transfer_.reset();
        return request;
    }
    // On failure the handle never entered the multi handle, so Complete() does not run and the
    // file is closed and removed here.
    if (!Configure(*request) || curl_multi_add_handle(multi_->handle, transfer.easy) != CURLM_OK) {
        if (request->result_ == WebRequestResult::InProgress) {
            request->Fail(WebRequestResult::ConnectionError, "Failed to start the transfer");
        }
        WebLog::Write(WebLog::Level::Error, request->error_);
        if (transfer.file) {
            std::fclose(transfer.file);
            transfer.file = nullptr;
            std::error_code ignored;
            std::filesystem::remove(transfer.partPath, ignored);
        }
        // Destroys the Transfer, so the reference above must not be used after this.
        Release(*request);
        return request;
    }
    running_.emplace(transfer.easy, request);
    return request;
}

// request must not be null. One already running is not sent again, just waited for, and one that
// failed to start skips the loop.
void WebRequestSystem::SendBlocking(const std::shared_ptr<WebRequest>& request) {
    Send(request);
    while (!request->IsDone()) {
        int active = 0;
        curl_multi_perform(multi_->handle, &active);
        CollectFinished();
        if (request->IsDone()) break;
        curl_multi_poll(multi_->handle, nullptr, 0, 50, nullptr);
    }
}

void WebRequestSystem::Abort(const std::shared_ptr<WebRequest>& request) {
    if (!request || !request->transfer_ || request->IsDone()) return;
    auto it = running_.find(request->transfer_->easy);
    // Not one of this system's running requests, so its handle is left alone.
    if (it == running_.end()) return;
    curl_multi_remove_handle(multi_->handle, request->transfer_->easy);
    running_.erase(it);
    // Closes the download file and removes it; the Fail() after it replaces curl's message.
    request->Complete(CURLE_ABORTED_BY_CALLBACK);
    request->Fail(WebRequestResult::ConnectionError, "Request aborted");
    Release(*request);
}

void WebRequestSystem::Poll() {
    if (running_.empty()) return;
    int active = 0;
    curl_multi_perform(multi_->handle, &active);
    CollectFinished();
}

void WebRequestSystem::CollectFinished() {
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_->handle, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        // Both are copied now because removing the handle makes the message invalid.
        CURL* easy = message->easy_handle;
        const CURLcode code = message->data.result;
        auto it = running_.find(easy);
        if (it == running_.end()) continue;
        // This copy may be the last reference once the map entry is erased.
        auto request = it->second;
        running_.erase(it);
        curl_multi_remove_handle(multi_->handle, easy);
        request->Complete(code);
        Release(*request);
    }
}

void WebRequestSystem::Release(WebRequest& request) {
    if (!request.transfer_) return;
    if (CURL* easy = request.transfer_->easy) {
        // A reset handle keeps its connection and session caches.
        curl_easy_reset(easy);
        // idle grows to the peak number of simultaneous transfers: five at once leave five
        // handles.
        multi_->idle.push_back(easy);
    }
    // Comes after the reset, which makes curl forget the header list, form and error buffer held
    // by the Transfer.
    request.transfer_.reset();
}

}  // namespace engine
