// The native services the scripts reach through the static class LuaHelper:
// build and platform flags, colours and simple tweens, object-tree searches,
// text and byte conversions, digests, file and disk queries, quitting.
// Everything runs on the main thread and keeps no state except the set of
// build defines. The Lua binding (LuaHelper_lua.cpp) adds the parts that
// deal with Lua values: framework access, calls back into Lua, GetType and
// the Lua call stack.
//
// Account and purchase entries: added beside these with the account and
// store services (see the "Account and purchase entries" block of the
// binding), which own their state.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "scripthost/util/TextEncoding.h"

namespace engine {
class GameObject;
class Object;
class RectTransform;
class Transform;
}  // namespace engine

namespace orv {

class LuaHelper {
public:
    static constexpr int TextureFormat_RGB24 = 3;
    static constexpr int TextureFormat_RGBA4444 = 13;

    // Build defines, filled on first use.
    static const std::set<std::string>& defines();
    static bool CheckDefine(std::string_view define);  // case-sensitive

    static constexpr bool IsAndroidPlatform = true;
    static constexpr bool IsApplePlatform = false;
    static constexpr bool IsStandalone = false;
    static constexpr bool IsMacOS = false;
    static constexpr bool IsEditor = false;
    // BundleVersion "_" build flavour, e.g. "2.10_Release".
    static std::string GetVersion();
    static std::string GetiOSversion() { return {}; }

    static engine::Color GetColor(int r, int g, int b, int a);
    // Graphic colour of the object (or of the object a component sits on);
    // anything else is left alone. Never throws.
    static void SetColor(engine::Object* uiComponent, engine::Color color);

    static void GlideMove(engine::Transform* trans, engine::Vector3 targetPos, float time);
    static void GlideLocalMove(engine::Transform* trans, engine::Vector3 targetPos, float time);
    static void GlideAnchoredPosition(engine::RectTransform* trans, engine::Vector2 targetPos, float time);
    static void GlideDOJumpUI(engine::RectTransform* transRect, engine::Vector2 endValue, float jumpPower,
                              int numJumps, float duration, bool snapping);
    static void GlideDOScale(engine::Transform* transRect, float endValue, float duration);

    // Depth-first pre-order over the subtree of `transform`, itself included;
    // inactive objects (and what lies below them) only with includeInactive.
    static engine::Transform* FindChildRecursively(engine::Transform* transform, std::string_view name,
                                                   bool includeInactive);
    static std::vector<engine::Transform*> FindChildsRecursively(engine::Transform* transform,
                                                                 std::string_view name, bool includeInactive);
    static engine::Vector2 GetRectTransformCenter(engine::RectTransform* rt);
    static engine::Vector2 GetRectTransformSize(engine::RectTransform* rt);
    static void SetChildsActive(engine::GameObject* target, bool active);

    static TextEncoding GetEncoding(int codepage) { return TextEncoding::FromCodePage(codepage); }
    static std::string ToUTF8Bytes(std::string_view value) { return std::string(value); }
    // This platform's default encoding is UTF-8.
    static std::string ToDefultBytes(std::string_view value) { return std::string(value); }
    static std::string BytesToString(const TextEncoding& encoding, std::string_view bytes);
    static std::string StringToBytes(const TextEncoding& encoding, std::string_view s);
    static std::string StringTrim(std::string_view text) { return TrimWhiteSpace(text); }
    static std::string Int64ToString(std::string_view bytes);
    static std::string StringToInt64(std::string_view s);
    static std::string MD5(std::string_view value);  // upper-case digits

    static std::vector<std::string> GetDirectoryFiles(const std::string& path, std::string_view searchPattern);
    static std::string SaveFilePanel() { return {}; }
    static std::string OpenFolderPanel() { return {}; }
    // False (and an error line with the reason) when the disk query fails.
    static bool IsDiskProbeWork();
    // Free space of the external storage in megabytes (an int holds it).
    static int GetAvailableSpace();
    static double GetTotalSeconds(double seconds) { return seconds; }
    static void Quit();

    // Local notifications are not used by this game.
    static void InitNotification() {}
    static void SaveNotifications(std::string_view) {}
    static void ClearAllNotifications(std::string_view) {}
    static void AddNotifications(double, std::string_view, std::string_view, std::string_view) {}
};

}  // namespace orv
