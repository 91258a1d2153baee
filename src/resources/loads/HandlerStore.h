// Every pending request's handlers in one store: a request keeps the chain
// of its entries (AssetRequestInfo::handlers). Entries sit in fixed-size
// chunks that never move, so a handler is answered where it lies even when
// the answer adds handlers; once no request holds a chain the store starts
// over with its chunks kept, so loads in later frames allocate nothing per
// handler. An entry is 32 bytes: a native handler lies in it whole; a
// std::function handler (scripts, callers that keep state) lies in a chunk
// of its own kind and the entry points at it. A chain is a list of blocks
// of 15 entry numbers (one cache line each): answering reads a block and
// fetches its entries together instead of following one link per entry.
// Internal to the asset loads; main thread only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

    void Append(HandlerChain& chain, NativeLoadCallback::Invoke invoke, NativeLoadCallback::Words words,
                AssetArgs&& args, bool answerMissing) {
        Add(chain, invoke, words, args.empty() ? kNoArgs : KeepArgs(std::move(args)), answerMissing);
    }
    void Append(HandlerChain& chain, NativeLoadCallback::Invoke invoke, NativeLoadCallback::Words words,
                bool answerMissing) {
        Add(chain, invoke, words, kNoArgs, answerMissing);
    }

    // The common case of a native handler without args: added only when
    // the chain's last block has room and the current chunk too (else
    // false, nothing added). Calls nothing, so its caller needs no saved
    // registers.
    bool TryAppend(HandlerChain& chain, NativeLoadCallback::Invoke invoke, NativeLoadCallback::Words words) {
        const std::uint32_t index = size_;
        const std::uint32_t slot = chain.count % kPerBlock;
        if (slot == 0 || (index >> kChunkBits) >= chunks_.size()) return false;
        Entry& entry = At(index);
        entry.invoke = invoke;
        std::memcpy(entry.context, &words, sizeof entry.context);
        entry.argsAt = kNoArgs;
        entry.answerMissing = false;
        size_ = index + 1;
        BlockAt(chain.last).entries[slot] = index;
        ++chain.count;
        return true;
    }

    void Append(HandlerChain& chain, OrvResourceLoadCallback&& handler, AssetArgs&& args, bool answerMissing) {
        OrvResourceLoadCallback* function = KeepFunction(std::move(handler));
        NativeLoadCallback::Words words{};
        std::memcpy(&words, &function, sizeof function);
        Append(chain, CallStored, words, std::move(args), answerMissing);
    }

    // Calls answer(invoke, context, args, answerMissing) for each handler of
    // the chain in call order; a kept std::function is released right after
    // its answer. One try spans a block's answers: when one throws, fail()
    // is called inside the catch (it may rethrow to see the exception) and
    // the answers go on with the next handler.
    // Answers may add handlers (to other chains): blocks and entries never
    // move, and none is reused before this chain's Release.
    template <typename Answer, typename Fail>
    void Drain(HandlerChain chain, Answer&& answer, Fail&& fail) {
        if (chain.empty()) return;
        const AssetArgs& none = NoArgs();
        std::uint32_t left = chain.count;
        for (std::uint32_t b = chain.first; left > 0;) {
            const Block& block = BlockAt(b);
            const std::uint32_t n = left < kPerBlock ? left : kPerBlock;
            for (std::uint32_t k = 0; k < n; ++k) __builtin_prefetch(&At(block.entries[k]));
            std::uint32_t k = 0;
            while (k < n) {
                try {
                    for (; k < n; ++k) AnswerEntry(At(block.entries[k]), answer, none);
                } catch (...) {
                    Entry& failed = At(block.entries[k]);
                    if (failed.invoke == CallStored) *StoredIn(failed.context) = nullptr;
                    fail();
                    ++k;
                }
            }
            left -= n;
            b = block.next;
        }
        Release();
    }

    // Every handler released, chunks kept (no request may hold a chain after).
    void Clear() {
        for (std::uint32_t i = 0; i < functionCount_; ++i) FunctionAt(i) = nullptr;
        size_ = 0;
        blockCount_ = 0;
        functionCount_ = 0;
        liveChains_ = 0;
        args_.clear();
    }

private:
    // Trivially copyable: entries are written and dropped without ceremony.
    struct Entry {
        NativeLoadCallback::Invoke invoke;
        alignas(8) unsigned char context[NativeLoadCallback::kContextSize];
        std::uint32_t argsAt : 31;  // index in args_, kNoArgs when none
        std::uint32_t answerMissing : 1;
    };
    static_assert(sizeof(Entry) == 32);
    static constexpr std::uint32_t kPerBlock = 15;
    struct alignas(64) Block {
        std::uint32_t entries[kPerBlock];
        std::uint32_t next;  // the chain's next block, once this one is full
    };
    static_assert(sizeof(Block) == 64);
    template <typename Answer>
    void AnswerEntry(Entry& entry, Answer& answer, const AssetArgs& none) {
        if (entry.argsAt == kNoArgs) {
            answer(entry.invoke, static_cast<void*>(entry.context), none, entry.answerMissing != 0);
        } else {
            // Moved out: an answer may add handlers with args, which may move args_.
            const AssetArgs args = std::move(args_[entry.argsAt]);
            answer(entry.invoke, static_cast<void*>(entry.context), args, entry.answerMissing != 0);
        }
        if (entry.invoke == CallStored) *StoredIn(entry.context) = nullptr;
    }
    static constexpr std::uint32_t kNoArgs = 0x7fffffffu;
    static const AssetArgs& NoArgs() {
        static const AssetArgs none;
        return none;
    }
    // Chunks of 128 KB: the allocator maps blocks that large on their own,
    // away from the heap that asset reads and objects come from.
    static constexpr std::uint32_t kChunkBits = 12;
    static constexpr std::uint32_t kChunkSize = 1u << kChunkBits;
    static constexpr std::uint32_t kBlockBits = 11;
    static constexpr std::uint32_t kBlockChunkSize = 1u << kBlockBits;
    struct Chunk {
        alignas(Entry) std::byte bytes[kChunkSize * sizeof(Entry)];
    };
    using FunctionChunk = std::array<OrvResourceLoadCallback, kChunkSize>;
    struct BlockChunk {
        Block blocks[kBlockChunkSize];
    };

    static OrvResourceLoadCallback* StoredIn(const unsigned char* context) {
        OrvResourceLoadCallback* function;
        std::memcpy(&function, context, sizeof function);
        return function;
    }
    // An empty std::function is skipped, as before it was kept.
    static void CallStored(void* context, const std::string& assetName, engine::Object* asset, const AssetArgs& args) {
        const OrvResourceLoadCallback& function = *StoredIn(static_cast<const unsigned char*>(context));
        if (function) function(assetName, asset, args);
    }

    void Add(HandlerChain& chain, NativeLoadCallback::Invoke invoke, NativeLoadCallback::Words words,
             std::uint32_t argsAt, bool answerMissing) {
        const std::uint32_t index = size_;
        if ((index >> kChunkBits) == chunks_.size()) AddChunk();
        Entry& entry = At(index);
        entry.invoke = invoke;
        std::memcpy(entry.context, &words, sizeof entry.context);
        entry.argsAt = argsAt;
        entry.answerMissing = answerMissing;
        ++size_;
        Link(chain, index);
    }

    void Link(HandlerChain& chain, std::uint32_t index) {
        const std::uint32_t slot = chain.count % kPerBlock;
        if (slot == 0) {
            const std::uint32_t block = NewBlock();
            if (chain.empty()) {
                chain.first = block;
                ++liveChains_;
            } else {
                BlockAt(chain.last).next = block;
            }
            chain.last = block;
        }
        BlockAt(chain.last).entries[slot] = index;
        ++chain.count;
    }
    std::uint32_t NewBlock() {
        const std::uint32_t block = blockCount_;
        if ((block >> kBlockBits) == blockChunks_.size()) AddBlockChunk();
        ++blockCount_;
        BlockAt(block).next = HandlerChain::kNone;
        return block;
    }

    // The rare paths, out of line so that Append stays small enough to inline.
    [[gnu::noinline]] void AddChunk() { chunks_.push_back(std::make_unique<Chunk>()); }
    [[gnu::noinline]] void AddBlockChunk() { blockChunks_.push_back(std::make_unique<BlockChunk>()); }
    [[gnu::noinline]] std::uint32_t KeepArgs(AssetArgs&& args) {
        args_.push_back(std::move(args));
        return static_cast<std::uint32_t>(args_.size() - 1);
    }
    [[gnu::noinline]] OrvResourceLoadCallback* KeepFunction(OrvResourceLoadCallback&& function) {
        const std::uint32_t index = functionCount_;
        if ((index >> kChunkBits) == functionChunks_.size()) functionChunks_.push_back(std::make_unique<FunctionChunk>());
        ++functionCount_;
        OrvResourceLoadCallback& slot = FunctionAt(index);
        slot = std::move(function);
        return &slot;
    }

    Entry& At(std::uint32_t index) {
        void* slot = chunks_[index >> kChunkBits]->bytes + (index & (kChunkSize - 1)) * sizeof(Entry);
        return *std::launder(static_cast<Entry*>(slot));
    }
    Block& BlockAt(std::uint32_t index) {
        return blockChunks_[index >> kBlockBits]->blocks[index & (kBlockChunkSize - 1)];
    }
    OrvResourceLoadCallback& FunctionAt(std::uint32_t index) {
        return (*functionChunks_[index >> kChunkBits])[index & (kChunkSize - 1)];
    }
    void Release() {
        if (liveChains_ > 0 && --liveChains_ == 0) {
            size_ = 0;
            blockCount_ = 0;
            functionCount_ = 0;  // every kept function was released by its answer
            args_.clear();
        }
    }

    std::vector<std::unique_ptr<Chunk>> chunks_;
    std::vector<std::unique_ptr<BlockChunk>> blockChunks_;
    std::vector<std::unique_ptr<FunctionChunk>> functionChunks_;
    std::vector<AssetArgs> args_;
    std::uint32_t size_ = 0;
    std::uint32_t blockCount_ = 0;
    std::uint32_t functionCount_ = 0;
    std::size_t liveChains_ = 0;
};

}  // namespace orv
