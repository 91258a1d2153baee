// The static helper class Util the scripts use: object lookups by path,
// digests, number conversions, time and random numbers, network state, the
// folders scripts and data live in, memory clean-up, restart and logging.
// Main thread only; no state of its own beyond the restart seam and the
// debug-mode switch of the paths (both set by the boot sequence).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "scripthost/util/Conversions.h"

namespace orv {

class Util {
public:
    // The object at the relative path "a/b" below go (null if none).
    static engine::GameObject* Child(engine::GameObject* go, std::string_view subnode);
    // The same lookup below go's parent.
    static engine::GameObject* Peer(engine::GameObject* go, std::string_view subnode);
    // Destroys every child of go, the last one first.
    static void ClearChild(engine::GameObject* go);

    // The T on the object at subnode below go, or null.
    template <typename T>
    static T* Get(engine::GameObject* go, std::string_view subnode) {
        engine::GameObject* target = Child(go, subnode);
        return target ? target->GetComponent<T>() : nullptr;
    }
    // Destroys every T on go, then adds a fresh one.
    template <typename T>
    static T* Add(engine::GameObject* go) {
        if (!go) return nullptr;
        for (T* old : go->GetComponents<T>()) engine::Object::Destroy(old);
        return go->AddComponent<T>();
    }

    static std::string md5(std::string_view source);  // lower-case digits
    // Raises "md5file() fail, error:" + the reason.
    static std::string md5file(const std::string& file);
    static std::string Uid(std::string_view uid) { return convert::Uid(uid); }
    static std::int32_t Int(const convert::Value& o) { return convert::ToInt32(o); }
    static std::int64_t Long(const convert::Value& o) { return convert::ToInt64(o); }
    static float Float(const convert::Value& o) { return convert::ToFloat2(o); }

    static std::int64_t GetTime();
    // min up to but not including max (min when the range is empty).
    static int Random(int min, int max);
    // min to max inclusive.
    static float Random(float min, float max);
    static std::string GetFileText(const std::string& path);

    static bool NetAvailable();
    static bool IsWifi();

    static std::string DataPath();
    static std::string LuaPath();
    static std::string GetRelativePath();
    static std::string AppContentPath();
    // Off the phone, DataPath and LuaPath follow the debug mode of the build.
    static void SetDebugMode(bool debugMode);
    static bool debugMode();

    // Native clean-up, unloading of unused assets, then a full Lua GC when
    // the script host is registered.
    static void ClearMemory();
    // Runs the boot sequence again through the handler the boot sequence
    // installs; without one a warning is logged.
    static void Restart();
    static void SetRestartHandler(std::function<void()> handler);

    static void Log(std::string_view str);
    static void LogWarning(std::string_view str);
    static void LogError(std::string_view str);
    static void TLog(std::string_view tag, std::string_view str);
    static void TLogWarning(std::string_view tag, std::string_view str);
    static void TLogError(std::string_view tag, std::string_view str);

    // Test fixtures: forgets the restart handler and the debug mode.
    static void Reset();
};

}  // namespace orv
