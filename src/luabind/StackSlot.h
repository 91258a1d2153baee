// Reading an argument straight from its LuaJIT stack slot: a bound method's
// `self` (two C-API calls otherwise: lua_touserdata and lua_objlen, the
// second one only to know that the block is big enough to be read as a
// box) and its number arguments, without calling into the library.
//
// The reader knows LuaJIT 2.1's 64-bit object layout: the thread keeps its
// frame's first and one-past-last slot pointers, every slot is an 8-byte
// tagged value (a double, or a 17-bit type tag above a 47-bit object
// address), and a full userdata's payload follows a header holding its
// size. The first state opened checks that layout against the C API on
// values of every kind (CheckLayout); where anything differs, or for
// indices other than positive ones, every read goes through the C API.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <lua.hpp>

namespace luabind::detail::slots {

// Set once the layout check passed (and not turned off for a test).
inline std::atomic<bool> direct{false};

inline constexpr std::size_t kBaseOffset = 0x20;  // lua_State: first slot of the running function's frame
inline constexpr std::size_t kTopOffset = 0x28;   // ... one past its last slot
inline constexpr unsigned kTagShift = 47;
inline constexpr std::uint64_t kAddressMask = (std::uint64_t{1} << kTagShift) - 1;
inline constexpr std::uint32_t kLastNumberTag = ~13u;  // tags up to this one are doubles
inline constexpr std::uint32_t kUserdataTag = ~12u;
inline constexpr std::size_t kUserdataPayload = 0x30;  // header size
inline constexpr std::size_t kUserdataSize = 0x18;     // offset of the payload size in the header

inline bool Direct() noexcept { return direct.load(std::memory_order_relaxed); }

// The slot of positive index idx, or null past the frame's top (none).
inline const std::uint64_t* At(lua_State* L, int idx) noexcept {
    const std::uint64_t* base;
    const std::uint64_t* top;
    std::memcpy(&base, reinterpret_cast<const char*>(L) + kBaseOffset, sizeof base);
    std::memcpy(&top, reinterpret_cast<const char*>(L) + kTopOffset, sizeof top);
    const std::uint64_t* slot = base + (idx - 1);
    return slot < top ? slot : nullptr;
}

inline std::uint32_t Tag(std::uint64_t value) noexcept {
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(value) >> kTagShift);
}

// A full userdata's payload and its size; null for any other value.
inline void* FullUserdata(const std::uint64_t* slot, std::size_t& size) noexcept {
    if (!slot || Tag(*slot) != kUserdataTag) return nullptr;
    char* header = reinterpret_cast<char*>(*slot & kAddressMask);
    std::uint32_t length;
    std::memcpy(&length, header + kUserdataSize, sizeof length);
    size = length;
    return header + kUserdataPayload;
}

// True (and the number) for a number slot; strings that read as numbers
// are left to the C API.
inline bool Number(const std::uint64_t* slot, double& out) noexcept {
    if (!slot || Tag(*slot) > kLastNumberTag) return false;
    std::memcpy(&out, slot, sizeof out);
    return true;
}

// Checks the layout on this state's values once per process and turns the
// direct reads on when every value reads as the C API reads it.
void CheckLayout(lua_State* L);
// For tests: the C-API path (false) or, when the check passed, the direct
// one (true). Returns whether direct reads are on.
bool UseDirect(bool on);

}  // namespace luabind::detail::slots
