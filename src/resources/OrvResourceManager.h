// The resource manager: the one component through which the client gets
// what is not compiled into it. This file holds its core: the instance, the
// resource state (the subsystem's error channel), the message box, the
// version check, the address and local path builders and the loading
// screen's progress.
//
// Exactly one is in use: a component makes itself the instance when it is
// created; instance() makes a scene object "OrvResourceManager" with one when
// none exists. Most state is static so that the static operations work
// without a reference. Main thread only.
//
// The version check blocks the frame: its requests run to their end inside
// the call (engine web requests, with their certificate checks, connect
// time-out and https-only redirects).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "resources/BundleList.h"

namespace engine {
class GameObject;
class Image;
class RawImage;
class Text;
}  // namespace engine

namespace orv {

class UIEvent;
class UISlider;

class OrvResourceManager : public engine::Component {
public:
    enum class EState : std::uint8_t {
        Normal = 0,
        Downloading = 5,
        Downloaded = 6,
        LoadCheckError = 7,
        LoadDataError = 8,
        DepressError = 9,
        SaveDataError = 10,
    };

    static constexpr const char* ERRORTEXT_NETWORK =
        "ไม่สามารถเชื่อมต่ออินเตอร์เน็ต\xEF\xBC\x8Cกรุณาตรวจสอบอินเตอร์เน็ตว่าปกติดีหรือไม่";
    static constexpr const char* ERRORTEXT_CONTENT_FTP =
        "การเชื่อมต่อ FTP ล้มเหลว โปรดตรวจสอบสถานะของเครือข่ายอินเตอร์เน็ต และเริ่มเกมใหม่!";
    static constexpr const char* ERRORTEXT_CONTENT_BINARY = "เวอร์ชั่นเกมไม่ตรงกัน โปรดดาวน์โหลดใหม่อีกครั้ง!";
    static constexpr const char* ERRORTEXT_CONTENT_PACK = "ไม่พบข้อมูลการอัพเดท โปรดติดต่อเจ้าหน้าบริการลูกค้า!";
    static constexpr const char* ERRORTEXT_CHECK_DATA = "ข้อมูลเกมได้รับการอัปเดต กรุณารีสตาร์ทเกม";
    static constexpr const char* ERRORTEXT_DATA =
        "เกิดข้อผิดพลาดในการโหลดข้อมูล โปรดตรวจสอบคุณภาพการเชื่อมต่อเครือข่ายและเริ่มเกมใหม่";
    static constexpr const char* ERRORTEXT_DEPRESS_DATA = "Unzip ล้มเหลว โปรดรีสตาร์ทเกม";
    static constexpr const char* ERRORTEXT_SAVE_DATA = "การจัดเก็บข้อมูลเกิดข้อผิดพลาด โปรดตรวจสอบพื้นที่หน่วยความจำ";
    static constexpr const char* ERRORTEXT_APP_URL =
        "ตำแหน่งการอัปเดตเวอร์ชันผิดปกติ โปรดไปที่เว็บไซต์ที่เกี่ยวข้อง หรือไปที่ store เพื่ออัพเดทเวอร์ชั่นโดยตรง!";
    static constexpr const char* LUA_UPDATE = "กำลังโหลดเกม";

    using Clock = std::chrono::system_clock;

    // ---- static state ----
    static OrvResourceManager* m_Instance;
    static EState m_State;
    static bool initialized;
    static std::string resourceVersion;
    static double currentDownloadSize;
    static double currentDepressSize;
    static Clock::time_point nextUpdateTime;
    static bool luaInitialized;
    static float luaScriptsCount;
    static float luaScriptsDownloadCount;
    static float dataPackedCount;
    static float dataPackedDownloadCount;
    static bool dataDownloadDone;
    static bool checkImageDone;
    static bool checkPackageDone;
    static bool loading;
    static bool loaded;

    // ---- instance members (the scene's UI; empty when absent) ----
    engine::Ref<engine::GameObject> uiResource;
    engine::Ref<engine::Text> text_Content;
    engine::Ref<UIEvent> event_Check;
    engine::Ref<engine::GameObject> uiLoading;
    engine::Ref<engine::Image> logoBG;
    engine::Ref<engine::RawImage> logo;
    engine::Ref<UISlider> loadingSlider;
    engine::Ref<engine::Text> loadingText_Loading;
    int dotCount = 1;
    // The local bundle list in use.
    BundleContainer bundleContainer;

    OrvResourceManager();
    ~OrvResourceManager() override;

    static OrvResourceManager* instance();

    static EState state() { return m_State; }
    // Stores the value; 7 to 10 show their message; every value is logged.
    static void SetState(EState value);
    static const char* StateName(EState value);  // null for values without a member

    static EState GetErrorState(const std::string& errorText);
    // Shows the message box; confirming it quits the application.
    static void ShowErrorMsg(const std::string& text);
    // Shows the message box; confirming it hides the box and calls onConfirm.
    static void ShowMessage(const std::string& text, std::function<void()> onConfirm);

    static void Initialize();
    static bool CheckVersion();
    static void DownloadApp();
    static std::string resourcePath() { return resourceVersion + "/"; }

    // ---- server addresses (each built at the moment of the call) ----
    static std::string GetServerUrl();
    static std::string GetResourcePath(const std::string& name);
    static std::string GetLuaPath(const std::string& name);
    static std::string GetResourcePackedPath(const std::string& name);
    static std::string GetPatchDataPath(const std::string& name);
    static std::string GetBasePackagePath(const std::string& name);
    static std::string GetCommonPath(const std::string& name, bool withPlatformText);
    static std::string GetAssetUrl(const std::string& name);

    // ---- local paths ----
    static std::string GetResourceLocalPath(const std::string& name);
    static std::string GetResourcePackedLocalPath(const std::string& name);
    static std::string GetResourceLocalUrl(const std::string& name);
    static std::string GetStreamingAssetsPath(const std::string& name);

    // ---- the update routines (each starts a routine and returns) ----
    // Brings the scripts of the server's script list onto the device; sets
    // luaInitialized once the list has been worked through.
    static void UpdateLuaScripts();
    // The data packs of the named lists; with checkSize nothing is fetched
    // and the sizes of what is missing are summed instead.
    static void UpdateDataPacked(bool checkSize, std::vector<std::string> txtName);
    // The image packs of the named lists, through the packed queue.
    static void UpdateImagePack(bool checkSize, std::vector<std::string> txtName);
    // Sum the download sizes of the missing or stale packages / bundles.
    static void CheckPackageSzie();
    static void CheckResourceSzie();
    // The package and bundle downloads of the full asset load, which runs
    // them one after the other (yield each from a routine to wait for it).
    static engine::Routine DownloadAllPackage();
    static engine::Routine DownloadAllAsset();

    // ---- progress of the script update ----
    static float LuaProgress();
    static std::string LuaPercentText();
    std::string DotText() const;
    void UpdateUILoading();

    // Settings key: the page address when the client runs as a web page
    // (empty or absent: not a web page, the desktop and phone case).
    static constexpr const char* kPageAddressSetting = "update.pageAddress";
    // The wall clock of nextUpdateTime (tests replace it; null restores it).
    static void SetClockForTests(std::function<Clock::time_point()> now);
    static Clock::time_point Now();

    // Back to the start of the program: no instance, Normal, every flag and
    // counter cleared (test fixtures).
    static void ResetStatics();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void FindUI();
    void StartLogoRoutine();
    enum class ConfirmAction { HideBox, KeepBox };
    static engine::Routine LuaScriptsRoutine();
    static engine::Routine DataPackedRoutine(bool checkSize, std::vector<std::string> txtName);
    static engine::Routine ImagePackRoutine(bool checkSize, std::vector<std::string> txtName);
    static engine::Routine SizeCheckRoutine(bool packages);
    static engine::Routine DownloadAllRoutine(bool packages);
    static void CountScript();
    // The box with text and one confirm action, which replaces any earlier
    // one; with HideBox the box hides before the action runs.
    void Show(const std::string& text, ConfirmAction action, std::function<void()> onConfirm);
    // A blocking GET of HTTP_PATH + file + "?" + time. False on a failed
    // request (logged; ERRORTEXT_CONTENT_FTP shown).
    static bool FetchVersionFile(const char* file, std::string& body);
    // The request failed or its body was refused: logged, the box shows
    // ERRORTEXT_CONTENT_FTP.
    static void VersionFileFailed(const char* file, const std::string& reason);
};

}  // namespace orv
