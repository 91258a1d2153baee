// Web requests for scripts. A request is sent through the running engine's
// system (WebRequests::Default) and completes over frames; a Lua routine
// waits with Routine.WaitCondition(function() return request.isDone end).
#include <memory>
#include <string>
#include <vector>

#include "engine/web/WebRequest.h"
#include "engine/web/WebRequests.h"
#include "luabind/State.h"

namespace engine {

namespace {

using Request = std::shared_ptr<WebRequest>;

Request Send(Request request) { return WebRequests::Default().Send(std::move(request)); }

Request SendBlocking(Request request) {
    WebRequests::Default().SendBlocking(request);
    return request;
}

void SetHeader(WebRequest& request, std::string name, std::string value) {
    if (request.IsSent()) throw luabind::Error("WebRequest:SetRequestHeader: the request was already sent");
    // A line break would end the header and start another of the script's making.
    if (name.empty() || name.find_first_of("\r\n:") != std::string::npos ||
        value.find_first_of("\r\n") != std::string::npos)
        throw luabind::Error("WebRequest:SetRequestHeader: bad header name or value");
    request.SetHeader(std::move(name), std::move(value));
}

Request Multipart(std::string url, std::string field, std::string fileName, std::string contentType,
                  std::vector<std::uint8_t> bytes) {
    MultipartPart part;
    part.fieldName = std::move(field);
    part.fileName = std::move(fileName);
    part.contentType = std::move(contentType);
    part.bytes = std::move(bytes);
    return WebRequest::PostMultipart(std::move(url), std::move(part));
}

}  // namespace

void RegisterWebClasses(luabind::State& lua) {
    /// @lua WebRequestResult.InProgress/Success/ConnectionError/ProtocolError/DataProcessingError -- enumeration
    lua.Enum<WebRequestResult>("WebRequestResult")
        .Value("InProgress", WebRequestResult::InProgress).Value("Success", WebRequestResult::Success)
        .Value("ConnectionError", WebRequestResult::ConnectionError)
        .Value("ProtocolError", WebRequestResult::ProtocolError)
        .Value("DataProcessingError", WebRequestResult::DataProcessingError);

    lua.Class<WebRequest>("WebRequest")
        /// @lua WebRequest.Get(url) -> WebRequest -- not sent yet
        .Static("Get", [](std::string url) { return WebRequest::Get(std::move(url)); })
        /// @lua WebRequest.Post(url, body, contentType) -> WebRequest -- body: a Lua string; contentType defaults to "application/x-www-form-urlencoded"
        .Static("Post", [](std::string url, std::vector<std::uint8_t> body, std::string type) {
            return WebRequest::Post(std::move(url), std::move(body), std::move(type));
        })
        .Static("Post", [](std::string url, std::vector<std::uint8_t> body) {
            return WebRequest::Post(std::move(url), std::move(body), "application/x-www-form-urlencoded");
        })
        /// @lua WebRequest.PostMultipart(url, fieldName, fileName, contentType, bytes) -> WebRequest -- one form part
        .Static("PostMultipart", &Multipart)
        /// @lua WebRequest.PostMultipart(url, fieldName, bytes) -> WebRequest -- file name "data.bin", type "application/octet-stream"
        .Static("PostMultipart", [](std::string url, std::string field, std::vector<std::uint8_t> bytes) {
            return Multipart(std::move(url), std::move(field), "data.bin", "application/octet-stream", std::move(bytes));
        })
        /// @lua WebRequest:SetRequestHeader(name, value) -- before sending; line breaks are refused
        .Method("SetRequestHeader", &SetHeader)
        /// @lua WebRequest:Send() -> WebRequest -- completes over frames (also SendWebRequest); sending twice does nothing
        .Method("Send", &Send)
        .Method("SendWebRequest", &Send)
        /// @lua WebRequest:SendBlocking() -> WebRequest -- done on return; blocks the frame meanwhile
        .Method("SendBlocking", &SendBlocking)
        /// @lua WebRequest:Abort() -- a running request ends as a network error "Request aborted"
        .Method("Abort", [](Request request) { WebRequests::Default().Abort(request); })
        /// @lua WebRequest.url -- string; isDone, isNetworkError, isHttpError -- booleans; read-only
        .ReadOnly("url", [](const WebRequest& r) { return r.Url(); })
        .ReadOnly("isDone", [](const WebRequest& r) { return r.IsDone(); })
        .ReadOnly("isNetworkError", [](const WebRequest& r) { return r.IsNetworkError(); })
        .ReadOnly("isHttpError", [](const WebRequest& r) { return r.IsHttpError(); })
        /// @lua WebRequest.result -- WebRequestResult; responseCode -- number (0 when none); read-only
        .ReadOnly("result", [](const WebRequest& r) { return r.Result(); })
        .ReadOnly("responseCode", [](const WebRequest& r) { return static_cast<double>(r.ResponseCode()); })
        /// @lua WebRequest.error -- string, "" on success (libcurl's message or the HTTP status line); read-only
        .ReadOnly("error", [](const WebRequest& r) { return r.Error(); })
        /// @lua WebRequest.text, WebRequest.bytes -- the body (bytes: a Lua string), kept on HTTP errors; read-only
        .ReadOnly("text", [](const WebRequest& r) { return r.Text(); })
        .ReadOnly("bytes", [](const WebRequest& r) { return r.Bytes(); })
        /// @lua WebRequest.downloadProgress -- 0..1 (0 while the length is unknown, 1 once done); downloadedBytes -- number; read-only
        .ReadOnly("downloadProgress", [](const WebRequest& r) { return r.DownloadProgress(); })
        .ReadOnly("downloadedBytes", [](const WebRequest& r) { return static_cast<double>(r.DownloadedBytes()); });
}

}  // namespace engine
