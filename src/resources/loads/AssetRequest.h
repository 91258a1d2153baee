// The records of the queued asset loads: one request per asset (or per
// bundle), with the handlers that asked for it in call order.
#pragma once

#include <any>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/Object.h"

namespace engine {
class BundleAssets;
}

namespace orv {

enum class ELoadState : int {
    New = 0,       // recorded, not started
    Loading = 1,   // being loaded
    Loaded = 2,    // finished, with or without a result
    NotFound = 3,  // in no known bundle, or not in its bundle
};

// Values handed back to a handler unchanged.
using AssetArgs = std::vector<std::any>;

// A native handler of a load: (asset name, asset or null, the handler's args).
using OrvResourceLoadCallback =
    std::function<void(const std::string& assetName, engine::Object* asset, const AssetArgs& args)>;

// A native handler kept without std::function: a small callable that is
// trivially copyable and destructible (a function pointer, a lambda that
// captures pointers and numbers) is kept as its bytes (the context) and
// called through an Invoke of its type. Anything else goes through
// OrvResourceLoadCallback.
struct NativeLoadCallback {
    using Invoke = void (*)(void* context, const std::string& assetName, engine::Object* asset, const AssetArgs& args);
    static constexpr std::size_t kContextSize = 16;

    template <typename Fn>
    static constexpr bool kFits = sizeof(Fn) <= kContextSize && alignof(Fn) <= 8 &&
                                  std::is_trivially_copyable_v<Fn> && std::is_trivially_destructible_v<Fn>;

    template <typename Fn>
        requires kFits<Fn>
    static void InvokeAs(void* context, const std::string& assetName, engine::Object* asset, const AssetArgs& args) {
        (*std::launder(static_cast<Fn*>(context)))(assetName, asset, args);
    }

    // The context bytes as two words, handed on in registers: a copy through
    // memory would be read back as one 16-byte load from the caller's
    // smaller stores of the callable's members, which the processor cannot
    // forward (the load waits until those stores reach the cache).
    struct Words {
        std::uint64_t low, high;
    };
    template <typename Fn>
        requires kFits<Fn>
    static Words WordsOf(const Fn& fn) {
        Words words{};  // bytes past the callable read as zero
        std::memcpy(&words, &fn, sizeof fn);
        return words;
    }
};
static_assert(sizeof(NativeLoadCallback::Words) == NativeLoadCallback::kContextSize);

struct AssetRequestHandler {
    OrvResourceLoadCallback handler;  // empty: skipped
    AssetArgs args;
    // Native callers that must learn about a failed load (the atlas manager
    // marks itself initialised either way) are answered with null as well.
    bool answerMissing = false;
};

// The handlers of one request, in call order: a chain through the loads'
// shared handler store (contiguous, reused from frame to frame), so adding
// a handler allocates nothing of its own. Empty until the first add.
struct HandlerChain {
    static constexpr std::uint32_t kNone = 0xffffffffu;
    std::uint32_t first = kNone;  // the store's blocks of entry numbers
    std::uint32_t last = kNone;
    std::uint32_t count = 0;
    bool empty() const { return count == 0; }
    std::size_t size() const { return count; }
};

struct AssetRequestInfo {
    ELoadState state = ELoadState::New;
    std::string assetName;
    std::string lockName;                               // empty when none was given
    std::shared_ptr<engine::BundleAssets> assetBundle;  // bundle requests only
    bool local = false;                                 // assetBundle was opened from a device file
    engine::Ref<engine::Object> resource;
    HandlerChain handlers;  // empty until the first add
};

// The index key of an asset path: its file name without folder and
// extension ("ui/Icon.png" -> "Icon"). A file name without a "." (or with
// only a leading one) has the empty key.
std::string AssetKey(std::string_view path);

}  // namespace orv
