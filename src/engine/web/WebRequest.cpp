/*
 * Builds requests, takes in libcurl's callbacks while a transfer runs, and turns the ended
 * transfer into one result. The factories and setters only store what to send. OnBody and OnHeader
 * gather the body, the status line and their own failures, which Complete() weighs before curl's
 * code, because an aborting callback reaches curl only as a write error. Complete() also closes
 * and places a download file, so it must run before the transfer is released.
 */
#include "engine/web/WebRequest.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/bundle/AssetBundle.h"
#include "engine/web/WebLog.h"
#include "engine/web/WebTransfer.h"

namespace engine {

// The constructor is private, so std::make_shared cannot reach it; the factories call new
// themselves.
std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
    return std::shared_ptr<WebRequest>(new WebRequest(std::move(url), WebRequestKind::Bytes));
}

std::shared_ptr<WebRequest> WebRequest::GetTexture(std::string url) {
    return std::shared_ptr<WebRequest>(new WebRequest(std::move(url), WebRequestKind::Texture));
}

std::shared_ptr<WebRequest> WebRequest::GetAssetBundle(std::string url) {
    return std::shared_ptr<WebRequest>(new WebRequest(std::move(url), WebRequestKind::AssetBundle));
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::vector<std::uint8_t> body,
                                             std::string contentType) {
    auto request = Get(std::move(url));
    request->post_ = true;
    request->postBody_ = std::move(body);
    request->contentType_ = std::move(contentType);
    return request;
}

std::shared_ptr<WebRequest> WebRequest::PostMultipart(std::string url, MultipartPart part) {
    auto request = Get(std::move(url));
    request->post_ = true;
    request->multipart_ = std::move(part);
    return request;
}

WebRequest::WebRequest(std::string url, WebRequestKind kind) : url_(std::move(url)), kind_(kind) {}

// Defined here because destroying transfer_ needs the complete Transfer type, which the header
// only declares.
WebRequest::~WebRequest() = default;

void WebRequest::SetHeader(std::string name, std::string value) {
    headers_.emplace_back(std::move(name), std::move(value));
}

void WebRequest::SetDownloadFile(std::filesystem::path path, bool viaPartFile) {
    downloadFile_ = std::move(path);
    downloadViaPartFile_ = viaPartFile;
}

void WebRequest::SetBodyObserver(std::function<void(const std::uint8_t*, std::size_t)> observer) {
    bodyObserver_ = std::move(observer);
}

float WebRequest::DownloadProgress() const {
    if (IsDone()) return 1.0f;
    if (expected_ == 0) return 0.0f;
    return std::min(1.0f, static_cast<float>(downloaded_) / static_cast<float>(expected_));
}

std::size_t WebRequest::OnBody(char* data, std::size_t size, std::size_t count, void* self) {
    auto& request = *static_cast<WebRequest*>(self);
    const std::size_t length = size * count;
    // Checked before the chunk is stored, so the limit holds even when the server announces no
    // length. A body of exactly bodyLimit_ bytes passes: with a limit of 100 and 90 received, a
    // chunk of 10 is kept and one of 11 ends the transfer.
    if (request.downloaded_ + length > request.bodyLimit_) {
        request.bodyLimitHit_ = true;
        return 0;  // makes curl abort the transfer
    }
    if (request.transfer_->file) {
        if (std::fwrite(data, 1, length, request.transfer_->file) != length) {
            request.fileError_ = std::strerror(errno);
            return 0;
        }
        request.highWater_ = std::max<std::uint64_t>(request.highWater_, length);
    } else {
        request.bytes_.insert(request.bytes_.end(), data, data + length);
        request.highWater_ = std::max<std::uint64_t>(request.highWater_, request.bytes_.size());
    }
    // Runs after the chunk is stored, so the observer never sees one that was refused or failed to
    // write.
    if (request.bodyObserver_) request.bodyObserver_(reinterpret_cast<const std::uint8_t*>(data), length);
    request.downloaded_ += length;
    return length;
}

std::size_t WebRequest::OnHeader(char* data, std::size_t size, std::size_t count, void* self) {
    auto& request = *static_cast<WebRequest*>(self);
    const std::size_t length = size * count;
    std::string_view line(data, length);
    // Every response (redirects, 100 Continue) starts with its status line;
    // the last one seen is the final answer's.
    if (line.starts_with("HTTP/")) {
        // Trimming also takes the blank left by a missing reason phrase: "HTTP/2 404 \r\n" becomes
        // "HTTP/2 404", whose single space Complete() counts on.
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ')) {
            line.remove_suffix(1);
        }
        request.statusLine_.assign(line);
    }
    return length;
}

int WebRequest::OnProgress(void* self, long long total, long long /*now*/, long long, long long) {
    auto& request = *static_cast<WebRequest*>(self);
    // curl reports 0 while the length is unknown; skipping it keeps the last known length.
    if (total > 0) request.expected_ = static_cast<std::uint64_t>(total);
    return 0;
}

// May replace an earlier outcome, Success included, so the last call decides. It drops the decoded
// objects but leaves bytes_, which keeps an HTTP error's body readable.
void WebRequest::Fail(WebRequestResult result, std::string error) {
    result_ = result;
    error_ = std::move(error);
    texture_.reset();
    bundle_.reset();
}

// libcurl may end a transfer at its deadline a little before our own clock
// says the limit has passed.
constexpr long kTimerSlackMs = 100;

void WebRequest::Complete(int curlCode) {
    auto& transfer = *transfer_;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &responseCode_);
    bool fileClosed = true;
    if (transfer.file) {
        // fclose writes out what is still buffered, so a full disk may show only here. It must
        // come before the result is chosen and before the file is renamed.
        fileClosed = std::fclose(transfer.file) == 0;
        transfer.file = nullptr;
        if (!fileClosed && fileError_.empty()) fileError_ = std::strerror(errno);
    }

    const auto code = static_cast<CURLcode>(curlCode);
    const auto elapsedMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sentAt_).count();
    // Kept apart from result_: a 404 or an undecodable picture came in whole and keeps its body,
    // while a broken transfer gives up its memory below.
    const bool transferFailed = bodyLimitHit_ || code == CURLE_FILESIZE_EXCEEDED || !fileError_.empty() || code != CURLE_OK;
    if (bodyLimitHit_ || code == CURLE_FILESIZE_EXCEEDED) {
        Fail(WebRequestResult::DataProcessingError, "Maximum file size exceeded");
    } else if (!fileError_.empty()) {
        Fail(WebRequestResult::DataProcessingError, "Failed writing received data to disk: " + fileError_);
    } else if (code == CURLE_OPERATION_TIMEDOUT && timeoutMs_ > 0 && elapsedMs + kTimerSlackMs >= timeoutMs_) {
        // A connect or low-speed time-out has the same curl code, so the clock tells them apart:
        // with a 120000 ms limit, an end from 119900 ms on counts as this limit, and one at 15000
        // ms falls to the next branch.
        Fail(WebRequestResult::ConnectionError,
             "Request timed out: no complete answer within " + std::to_string(timeoutMs_) + " ms (" +
                 (transfer.errorBuffer[0] ? std::string(transfer.errorBuffer) : curl_easy_strerror(code)) + ")");
    } else if (code != CURLE_OK) {
        Fail(WebRequestResult::ConnectionError,
             transfer.errorBuffer[0] ? transfer.errorBuffer : curl_easy_strerror(code));
    } else if (responseCode_ >= 400) {
        std::string text = statusLine_;
        // "HTTP/1.1 404 Not Found" holds three spaces and stays; "HTTP/2 404" holds one and is
        // completed.
        if (text.empty() || std::count(text.begin(), text.end(), ' ') < 2) {
            // HTTP/2 status lines carry no reason phrase; give the usual one.
            if (text.empty()) text = "HTTP/1.1 " + std::to_string(responseCode_);
            text += std::string(" ") + HttpReasonPhrase(responseCode_);
        }
        Fail(WebRequestResult::ProtocolError, std::move(text));
    } else {
        result_ = WebRequestResult::Success;
        if (kind_ == WebRequestKind::Texture) {
            std::string error;
            texture_ = DecodeTexture(bytes_, error);
            if (!texture_) Fail(WebRequestResult::DataProcessingError, error);
        } else if (kind_ == WebRequestKind::AssetBundle) {
            std::string error;
            bundle_ = AssetBundle::LoadFromMemory(bytes_, error);
            if (!bundle_) Fail(WebRequestResult::DataProcessingError, "Failed to load asset bundle: " + error);
        }
    }

    if (!transfer.partPath.empty()) {
        std::error_code ec;
        if (result_ == WebRequestResult::Success && transfer.partPath != *downloadFile_) {
            std::filesystem::rename(transfer.partPath, *downloadFile_, ec);
            if (ec) Fail(WebRequestResult::DataProcessingError, "Failed to move the download into place: " + ec.message());
        }
        // Also reached after a failed rename, since Fail() changed result_. An HTTP error's page
        // is removed here as well, so it is not left as the download.
        if (result_ != WebRequestResult::Success) std::filesystem::remove(transfer.partPath, ec);
    }
    // A transfer that broke off leaves no partial body behind (it may be large).
    if (transferFailed) std::vector<std::uint8_t>().swap(bytes_);
    if (result_ == WebRequestResult::DataProcessingError) WebLog::Write(WebLog::Level::Warning, error_);
}

}  // namespace engine
