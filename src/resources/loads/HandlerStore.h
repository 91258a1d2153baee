// Every pending request's handlers in one store: a request keeps the chain
// of its entries (AssetRequestInfo::handlers). Entries sit in fixed-size
// chunks that never move, so a handler is answered where it lies even when
// the answer adds handlers; once no request holds a chain the store starts
// over with its chunks kept, so loads in later frames allocate nothing per
// handler. Internal to the asset loads; main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "resources/loads/AssetRequest.h"

namespace orv {

class HandlerStore {
public:
    HandlerStore() = default;
    HandlerStore(const HandlerStore&) = delete;
    HandlerStore& operator=(const HandlerStore&) = delete;
    ~HandlerStore() { Clear(); }

    void Append(HandlerChain& chain, OrvResourceLoadCallback&& handler, AssetArgs&& args, bool answerMissing) {
        const std::uint32_t index = size_;
        if ((index >> kChunkBits) == chunks_.size()) AddChunk();
        const std::uint32_t argsAt = args.empty() ? kNoArgs : KeepArgs(std::move(args));
        new (Slot(index)) Entry{std::move(handler), HandlerChain::kNone, argsAt, answerMissing, true};
        ++size_;
        if (chain.empty()) {
            chain.first = index;
            ++liveChains_;
        } else {
            At(chain.last).next = index;
        }
        chain.last = index;
        ++chain.count;
    }

    // Calls answer(handler, args, answerMissing) for each handler of the
    // chain in call order; each is destroyed right after its answer.
    template <typename Answer>
    void Drain(HandlerChain chain, Answer&& answer) {
        if (chain.empty()) return;
        for (std::uint32_t i = chain.first; i != HandlerChain::kNone;) {
            Entry& entry = At(i);
            i = entry.next;
            if (entry.argsAt == kNoArgs) {
                answer(entry.handler, NoArgs(), entry.answerMissing);
            } else {
                // Moved out: an answer may add handlers with args, which may move args_.
                const AssetArgs args = std::move(args_[entry.argsAt]);
                answer(entry.handler, args, entry.answerMissing);
            }
            Destroy(entry);
        }
        Release();
    }

    // Every entry destroyed, chunks kept (no request may hold a chain after).
    void Clear() {
        for (std::uint32_t i = 0; i < size_; ++i)
            if (At(i).alive) Destroy(At(i));
        size_ = 0;
        liveChains_ = 0;
        args_.clear();
    }

private:
    // 48 bytes: the args, rarely given, are kept aside.
    struct Entry {
        OrvResourceLoadCallback handler;
        std::uint32_t next = HandlerChain::kNone;
        std::uint32_t argsAt = kNoArgs;  // index in args_
        bool answerMissing = false;
        bool alive = true;
    };
    static constexpr std::uint32_t kNoArgs = 0xffffffffu;
    static const AssetArgs& NoArgs() {
        static const AssetArgs none;
        return none;
    }
    static constexpr std::uint32_t kChunkBits = 10;
    static constexpr std::uint32_t kChunkSize = 1u << kChunkBits;
    struct Chunk {
        alignas(Entry) std::byte bytes[kChunkSize * sizeof(Entry)];
    };

    // The rare paths, out of line so that Append stays small enough to inline.
    [[gnu::noinline]] void AddChunk() { chunks_.push_back(std::make_unique<Chunk>()); }
    [[gnu::noinline]] std::uint32_t KeepArgs(AssetArgs&& args) {
        args_.push_back(std::move(args));
        return static_cast<std::uint32_t>(args_.size() - 1);
    }

    void* Slot(std::uint32_t index) {
        return chunks_[index >> kChunkBits]->bytes + (index & (kChunkSize - 1)) * sizeof(Entry);
    }
    Entry& At(std::uint32_t index) { return *std::launder(static_cast<Entry*>(Slot(index))); }
    static void Destroy(Entry& entry) {
        entry.handler.~OrvResourceLoadCallback();
        entry.alive = false;  // the flag outlives the handler: Entry's other members are trivial
    }
    void Release() {
        if (liveChains_ > 0 && --liveChains_ == 0) {
            size_ = 0;
            args_.clear();
        }
    }

    std::vector<std::unique_ptr<Chunk>> chunks_;
    std::vector<AssetArgs> args_;
    std::uint32_t size_ = 0;
    std::size_t liveChains_ = 0;
};

}  // namespace orv
