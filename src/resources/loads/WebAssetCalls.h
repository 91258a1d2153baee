// Texture and text downloads from the update server and two generic web
// calls for the scripts. All use HTTPS with the platform's certificate
// checks. The blocking ones stall the frame until their request is over;
// LoadTexture and LoadTextureByCoroutine complete over frames.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Texture2D;
}

namespace orv {

class WebAssetCalls {
public:
    // Settings keys of the one part SendRecipt sends (what the receiving
    // server expects).
    static constexpr const char* kReceiptFileNameSetting = "receipt.fileName";
    static constexpr const char* kReceiptContentTypeSetting = "receipt.contentType";

    // Blocking GETs of GetCommonPath(fileName, withPlatformText); none on failure.
    static engine::Texture2D* DownloadTexture(const std::string& fileName, bool withPlatformText);
    static std::optional<std::string> DownloadText(const std::string& fileName, bool withPlatformText);
    static std::optional<std::vector<std::uint8_t>> DownloadFile(const std::string& fileName, bool withPlatformText);

    // GetCommonPath(fileName, false) over frames; `done` only on success.
    static void LoadTexture(const std::string& fileName, std::function<void(engine::Texture2D*)> done);
    // The same; on failure `failed` is called only when `done` is given too.
    static void LoadTextureByCoroutine(const std::string& fileName, double index,
                                       std::function<void(engine::Texture2D*, double)> done,
                                       std::function<void(double)> failed);

    // Blocking GET of the address as given; the body, or empty on failure.
    static std::string SendSite(const std::string& site);
    // Blocking multipart POST of one part (empty field name) holding the
    // bytes; the body, or empty on failure.
    static std::string SendRecipt(const std::string& site, const std::vector<std::uint8_t>& parameter);

    // Waits waitClear seconds, runs Util.ClearMemory, waits waitCallBack
    // seconds, then calls `callback` (when given).
    static void ClearMemory(float waitClear, float waitCallBack, std::function<void()> callback);
};

}  // namespace orv
