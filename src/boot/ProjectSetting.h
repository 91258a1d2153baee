// Project-wide build settings. Values the game fixes are constants here;
// values chosen per build (identity, cipher key and vector) come from the
// generated build settings, never from literals in code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orv {

enum class EArea : std::uint8_t { TW = 0, HK = 1, TH = 2, CN = 3, VN = 4 };
enum class EVersion : std::uint8_t { Debug = 0, QA = 1, Release = 2, ReleaseTest = 3, StayHome = 4 };
enum class EPlatform : std::uint8_t { IOS = 0, Android = 1 };

const char* ToString(EVersion version);
const char* ToString(EArea area);

struct ProjectSetting {
    static constexpr EVersion Version = EVersion::Release;
    static constexpr EArea Area = EArea::TH;
    static constexpr const char* AreaName = "th";
    static constexpr const char* BundleVersion = "2.10";
    static constexpr const char* IOSBuildNumber = "24";
    static constexpr int BundleVersionCode = 30;
    static constexpr const char* Project_DownloadPlatform = "TW_Android";
    static constexpr int FrameRate = 30;
    static constexpr int Defalut_ScreenWidth = 1024;

    // Product identity and scene paths of this build.
    static const std::string ProjectName;
    static const std::string TestProjectName;
    static const std::string CompanyName;
    static const std::string ProductName;
    static const std::string Bundle_ID;
    static const std::string FacebookId;
    static const std::string FacebookName;
    static const std::string Project_MainScene;
    static const std::string Project_EmptyScene;
    static const std::string Project_TH_01;
    static const std::string Project_TH_02;

    // The UTF-8 bytes of the 16-digit key and vector text of the build.
    static const std::vector<std::uint8_t>& Project_EnCrypt_Key();
    static const std::vector<std::uint8_t>& Project_EnCrypt_IV();

    static constexpr int Layer_Default = 0;
    static constexpr int Layer_TransparentFX = 1;
    static constexpr int Layer_IgnoreRaycast = 2;
    static constexpr int Layer_Water = 4;
    static constexpr int Layer_UI = 5;
    static constexpr int Layer_Floor = 8;
    static constexpr int Layer_RenderTexture = 9;
    static constexpr int Layer_Reflection = 10;
    static constexpr int Layer_Role = 11;
    static constexpr int Layer_Obstacle = 12;
    static constexpr int Layer_UICamera = 13;
    static constexpr int Layer_DefaultNearHide = 18;
    static constexpr int Layer_DefaultFarHide = 19;
    static constexpr int Layer_FloorNearHide = 20;
    static constexpr int Layer_FloorFarHide = 21;
    static constexpr int Layer_ObstacleNearHide = 22;
    static constexpr int Layer_ObstacleFarHide = 23;
    static constexpr int Layer_ObstacleInvisible = 24;
};

}  // namespace orv
