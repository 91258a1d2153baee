/*
 * Gives the build's settings their runtime form: names for the version and area enums, strings for
 * identity and scenes, and byte vectors for the cipher key and vector.
 */
#include "boot/ProjectSetting.h"

#include "orv/BuildSettings.h"

namespace orv {

const char* ToString(EVersion version) {
    switch (version) {
        case EVersion::Debug: return "Debug";
        case EVersion::QA: return "QA";
        case EVersion::Release: return "Release";
        case EVersion::ReleaseTest: return "ReleaseTest";
        case EVersion::StayHome: return "StayHome";
    }
    // Reached only by a number outside the enum, such as a cast 9; the fallback equals
    // ProjectSetting::Version, as "TH" below equals ProjectSetting::Area.
    return "Release";
}

const char* ToString(EArea area) {
    switch (area) {
        case EArea::TW: return "TW";
        case EArea::HK: return "HK";
        case EArea::TH: return "TH";
        case EArea::CN: return "CN";
        case EArea::VN: return "VN";
    }
    return "TH";
}

// These strings may be initialised after globals of other source files, so no other global's
// initialiser should read them.
const std::string ProjectSetting::ProjectName = build::kProjectName;
const std::string ProjectSetting::TestProjectName = build::kTestProjectName;
const std::string ProjectSetting::CompanyName = build::kCompanyName;
const std::string ProjectSetting::ProductName = build::kProductName;
const std::string ProjectSetting::Bundle_ID = build::kBundleId;
const std::string ProjectSetting::FacebookId = build::kFacebookId;
const std::string ProjectSetting::FacebookName = build::kFacebookName;
const std::string ProjectSetting::Project_MainScene = build::kMainScene;
const std::string ProjectSetting::Project_EmptyScene = build::kEmptyScene;
const std::string ProjectSetting::Project_TH_01 = build::kSdkStartScene;
const std::string ProjectSetting::Project_TH_02 = build::kSdkLoginScene;

namespace {
// Needs zero-terminated text; the terminator is not copied, so 16 characters give exactly 16
// bytes.
std::vector<std::uint8_t> Utf8Bytes(const char* digits) {
    std::vector<std::uint8_t> bytes;
    for (const char* p = digits; *p; ++p) bytes.push_back(static_cast<std::uint8_t>(*p));
    return bytes;
}
}  // namespace

const std::vector<std::uint8_t>& ProjectSetting::Project_EnCrypt_Key() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<std::uint8_t> key = Utf8Bytes(build::kScriptKey);
    return key;
}

const std::vector<std::uint8_t>& ProjectSetting::Project_EnCrypt_IV() {
    static const std::vector<std::uint8_t> iv = Utf8Bytes(build::kScriptIV);
    return iv;
}

}  // namespace orv
