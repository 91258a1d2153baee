// Where routine coroutine frames live: a pool of blocks in steps of 16 bytes
// (the frames' alignment), so frames started together sit together with no
// gaps and a pass over them reads as few lines as they fill.
// Header-only, like the routine contract itself (libraries that only step
// routines do not link the engine).
//
// Blocks freed on any thread go back to that thread's free list. Chunks are
// never returned: a block may be freed on another thread than the one that
// carved it, and stays valid for as long as anyone holds it; the pool's size
// is its peak use. Under AddressSanitizer frames stay separate heap blocks so
// that a use after free is still caught.
#pragma once

#include <cstddef>
#include <mutex>
#include <new>
#include <vector>

namespace engine::detail {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kPooledRoutineFrames = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kPooledRoutineFrames = false;
#else
inline constexpr bool kPooledRoutineFrames = true;
#endif
#else
inline constexpr bool kPooledRoutineFrames = true;
#endif

struct RoutineFramePool {
    static constexpr std::size_t kLine = 64;   // alignment of the chunks
    static constexpr std::size_t kGrain = 16;  // block sizes step by this
    static constexpr std::size_t kClasses = 16;  // blocks of 16..256 bytes; larger frames use the heap
    static constexpr std::size_t kChunk = 64 * 1024;

    struct FreeBlock {
        FreeBlock* next;
    };

    FreeBlock* free[kClasses] = {};
    char* bump = nullptr;
    std::size_t left = 0;

    static RoutineFramePool& ThisThread() {
        thread_local RoutineFramePool pool;
        return pool;
    }
    static std::size_t ClassOf(std::size_t size) { return (size + kGrain - 1) / kGrain - 1; }

    // Keeps every chunk reachable to the end (a leak checker sees them as held).
    static void Keep(void* chunk) {
        static std::mutex mutex;
        static auto* chunks = new std::vector<void*>;
        std::lock_guard<std::mutex> lock(mutex);
        chunks->push_back(chunk);
    }

    void* Carve(std::size_t bytes) {
        if (left < bytes) {
            void* chunk = ::operator new(kChunk, std::align_val_t{kLine});
            Keep(chunk);
            bump = static_cast<char*>(chunk);
            left = kChunk;
        }
        void* block = bump;
        bump += bytes;
        left -= bytes;
        return block;
    }
};

inline void* AllocateRoutineFrame(std::size_t size) {
    const std::size_t c = RoutineFramePool::ClassOf(size);
    if (!kPooledRoutineFrames || c >= RoutineFramePool::kClasses) return ::operator new(size);
    RoutineFramePool& pool = RoutineFramePool::ThisThread();
    if (RoutineFramePool::FreeBlock* block = pool.free[c]) {
        pool.free[c] = block->next;
        return block;
    }
    return pool.Carve((c + 1) * RoutineFramePool::kGrain);
}

inline void FreeRoutineFrame(void* frame, std::size_t size) noexcept {
    const std::size_t c = RoutineFramePool::ClassOf(size);
    if (!kPooledRoutineFrames || c >= RoutineFramePool::kClasses) {
        ::operator delete(frame);  // unsized: clang builds without sized deallocation
        return;
    }
    RoutineFramePool& pool = RoutineFramePool::ThisThread();
    auto* block = static_cast<RoutineFramePool::FreeBlock*>(frame);
    block->next = pool.free[c];
    pool.free[c] = block;
}

}  // namespace engine::detail
