/*
 * Fetches textures, text and raw bytes over the web and posts one byte buffer, with every request
 * judged by Succeeded. Blocking calls go through Blocking and read the finished request at once,
 * while the coroutine calls hand TextureRoutine to Coroutines::Start and deliver through
 * callbacks. Both texture paths meet in MakeTexture. Nothing is cached here, so a repeated call
 * sends a new request.
 */
#include "resources/loads/WebAssetCalls.h"

#include <memory>

#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Settings.h"
#include "engine/Texture2D.h"
#include "engine/web/WebRequests.h"
#include "resources/OrvResourceManager.h"
#include "scheduler/Coroutines.h"
#include "scripthost/Util.h"

namespace orv {

namespace {

using engine::WebRequest;
using engine::WebRequestResult;

// The address without its query, which may carry what a script sends.
std::string Shown(const std::string& url) { return url.substr(0, url.find('?')); }

// A failure is logged here once; callers only turn the false into null, nullopt, an empty string
// or the failed callback.
bool Succeeded(const WebRequest& request, const std::string& what) {
    if (request.Result() == WebRequestResult::Success) return true;
    engine::Debug::LogError(what + " " + Shown(request.Url()) + " Fail !! " + request.Error());
    return false;
}

std::shared_ptr<WebRequest> Blocking(std::shared_ptr<WebRequest> request) {
    engine::WebRequests::Default().SendBlocking(request);
    return request;
}

// Returns null when the request holds no decoded texture, so callers must allow for null even
// after Succeeded.
engine::Texture2D* MakeTexture(const WebRequest& request, const std::string& name) {
    const engine::TextureData* data = request.Texture();
    if (!data) return nullptr;
    engine::Texture2D* texture = engine::Texture2D::Create(data->width, data->height, engine::TextureFormat::RGBA32);
    texture->SetName(name);
    texture->LoadRawTextureData(data->pixels);
    texture->Apply();
    return texture;
}

// The name and callbacks are taken by value because the coroutine outlives the call that made it:
// a reference to fileName could dangle by the time the texture is named after the yield.
engine::Routine TextureRoutine(std::string fileName, std::function<void(engine::Texture2D*)> done,
                               std::function<void()> failed) {
    auto request = WebRequest::GetTexture(OrvResourceManager::GetCommonPath(fileName, false));
    engine::WebRequests::Default().Send(request);
    // The local request shares ownership through the wait, so its result can still be read after
    // resuming.
    co_yield std::shared_ptr<engine::AsyncOperation>(request);
    if (!Succeeded(*request, "LoadTexture")) {
        if (failed) failed();
        co_return;
    }
    engine::Texture2D* texture = MakeTexture(*request, fileName);
    if (texture && done) done(texture);
}

engine::Routine ClearMemoryRoutine(float waitClear, float waitCallBack, std::function<void()> callback) {
    co_yield engine::WaitSeconds{waitClear};
    Util::ClearMemory();
    co_yield engine::WaitSeconds{waitCallBack};
    if (callback) callback();
}

std::string Setting(const char* key, const char* fallback) {
    engine::Engine* engine = engine::Engine::Current();
    return engine ? engine->settings().GetString(key, fallback) : fallback;
}

}  // namespace

engine::Texture2D* WebAssetCalls::DownloadTexture(const std::string& fileName, bool withPlatformText) {
    auto request = Blocking(WebRequest::GetTexture(OrvResourceManager::GetCommonPath(fileName, withPlatformText)));
    return Succeeded(*request, "DownloadTexture") ? MakeTexture(*request, fileName) : nullptr;
}

// A downloaded empty file gives an empty string, which nullopt keeps distinct from a failure.
std::optional<std::string> WebAssetCalls::DownloadText(const std::string& fileName, bool withPlatformText) {
    auto request = Blocking(WebRequest::Get(OrvResourceManager::GetCommonPath(fileName, withPlatformText)));
    if (!Succeeded(*request, "DownloadText")) return std::nullopt;
    return request->Text();
}

std::optional<std::vector<std::uint8_t>> WebAssetCalls::DownloadFile(const std::string& fileName,
                                                                    bool withPlatformText) {
    auto request = Blocking(WebRequest::Get(OrvResourceManager::GetCommonPath(fileName, withPlatformText)));
    if (!Succeeded(*request, "DownloadFile")) return std::nullopt;
    return request->Bytes();
}

void WebAssetCalls::LoadTexture(const std::string& fileName, std::function<void(engine::Texture2D*)> done) {
    // With the empty third argument a failed load is logged but calls nothing back.
    Coroutines::Start(TextureRoutine(fileName, std::move(done), {}));
}

void WebAssetCalls::LoadTextureByCoroutine(const std::string& fileName, double index,
                                           std::function<void(engine::Texture2D*, double)> done,
                                           std::function<void(double)> failed) {
    std::function<void(engine::Texture2D*)> onDone;
    std::function<void()> onFailed;
    if (done) {
        // index is captured by value and handed back unchanged, so a caller with several loads
        // running can tell which one ended.
        onDone = [done, index](engine::Texture2D* texture) { done(texture, index); };
        if (failed) onFailed = [failed, index] { failed(index); };
    }
    Coroutines::Start(TextureRoutine(fileName, std::move(onDone), std::move(onFailed)));
}

// An empty result may also be the empty body of a successful reply; only the error log tells them
// apart.
std::string WebAssetCalls::SendSite(const std::string& site) {
    auto request = Blocking(WebRequest::Get(site));
    return Succeeded(*request, "SendSite") ? request->Text() : std::string();
}

std::string WebAssetCalls::SendRecipt(const std::string& site, const std::vector<std::uint8_t>& parameter) {
    engine::MultipartPart part;
    part.fieldName = "";
    part.fileName = Setting(kReceiptFileNameSetting, "receipt.dat");
    part.contentType = Setting(kReceiptContentTypeSetting, "application/octet-stream");
    // Copied, since the part is moved into the request while the caller keeps its vector.
    part.bytes = parameter;
    auto request = Blocking(WebRequest::PostMultipart(site, std::move(part)));
    return Succeeded(*request, "SendRecipt") ? request->Text() : std::string();
}

void WebAssetCalls::ClearMemory(float waitClear, float waitCallBack, std::function<void()> callback) {
    Coroutines::Start(ClearMemoryRoutine(waitClear, waitCallBack, std::move(callback)));
}

}  // namespace orv
