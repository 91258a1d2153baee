// Turns the frames of a role picture into an atlas on a worker thread per
// request, and hands finished atlases back on the main thread, at most one
// per Update and strictly in request order.
//
// Threading: GenerateAtlas, Update and the destructor run on the main thread.
// A worker reads only its request's picture and palette copy (or makes them
// first with the request's picture job, from what that job owns) and writes
// only its request's results, then publishes done (release); Update reads the
// results after seeing done (acquire). Workers are joined when their request
// is delivered or dropped; the destructor cancels pending workers and joins
// them, so no worker outlives the maker (the shared instance lives until
// static destruction at process exit).
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "rolepic/AtlasRect.h"
#include "rolepic/ImagePacker.h"
#include "rolepic/Jmp.h"

namespace orv {

class JmpAtlasMaker {
public:
    using AtlasCallback = std::function<void(int width, int height, PixelFormat format,
                                             const std::vector<uint8_t>& rawData,
                                             const std::map<int, AtlasRect>& atlasRects)>;

    // What a worker packs: a picture and the colour table to pack it with.
    struct Picture {
        std::shared_ptr<const Jmp> jmp;
        ColorTable colorTable;
    };
    // Makes the picture on the worker before packing. It runs on another
    // thread, so it may touch only what it owns; an error it throws is the
    // request's failure.
    using PictureJob = std::function<Picture()>;

    class AtlasRequest {
    public:
        static constexpr bool requirePOT = true;
        static constexpr bool requireSquare = false;
        static constexpr PixelFormat format = PixelFormat::RGB565;

        // Starts the worker at once.
        AtlasRequest(std::shared_ptr<const Jmp> jmp, ColorTable colorTable, AtlasCallback callback,
                     std::optional<std::vector<int>> actions);
        AtlasRequest(PictureJob makePicture, AtlasCallback callback, std::optional<std::vector<int>> actions);
        ~AtlasRequest();  // cancels and joins the worker
        AtlasRequest(const AtlasRequest&) = delete;
        AtlasRequest& operator=(const AtlasRequest&) = delete;

        bool done() const { return done_.load(std::memory_order_acquire); }
        // Valid once done() is true.
        const std::optional<ImagePacker::AtlasInfo>& outputAtlas() const { return outputAtlas_; }
        const std::optional<std::map<int, AtlasRect>>& atlasRects() const { return atlasRects_; }
        const std::string& failure() const { return failure_; }

        // Calls the callback with the atlas (or logs why there is none), then drops the atlas.
        void Deliver();
        void Join();

        bool CheckShowAction(int actionId) const;

    private:
        void GenerateRawData();

        PictureJob makePicture_;
        std::shared_ptr<const Jmp> jmp_;  // with a picture job: set by the worker
        ColorTable colorTable_;
        std::optional<std::vector<int>> actions_;
        AtlasCallback callback_;
        std::optional<ImagePacker::AtlasInfo> outputAtlas_;
        std::optional<std::map<int, AtlasRect>> atlasRects_;
        std::string failure_;  // why there is no atlas
        std::atomic<bool> cancel_{false};
        std::atomic<bool> done_{false};
        std::thread worker_;
    };

    JmpAtlasMaker() = default;
    ~JmpAtlasMaker();
    JmpAtlasMaker(const JmpAtlasMaker&) = delete;
    JmpAtlasMaker& operator=(const JmpAtlasMaker&) = delete;

    // The shared maker, made on first use.
    static JmpAtlasMaker& instance();

    // Queues a request on the shared maker; with an engine running, also makes
    // sure the component that delivers it exists. Nothing happens when jmp or
    // callback is missing or the picture has no frames table; a missing
    // colorTable means the picture's own.
    static void GenerateAtlas(std::shared_ptr<const Jmp> jmp, const ColorTable* colorTable, AtlasCallback callback,
                              std::optional<std::vector<int>> actions);
    // The same on this maker.
    void Generate(std::shared_ptr<const Jmp> jmp, const ColorTable* colorTable, AtlasCallback callback,
                  std::optional<std::vector<int>> actions);
    // Queues a request whose picture the worker makes first (a merge, say),
    // in the same queue and order as the others. Nothing happens when the
    // job or callback is missing; a job giving no frames table fails the
    // request (logged at delivery).
    static void GenerateAtlas(PictureJob makePicture, AtlasCallback callback, std::optional<std::vector<int>> actions);
    void Generate(PictureJob makePicture, AtlasCallback callback, std::optional<std::vector<int>> actions);

    // The per-frame step: delivers the head of the queue if it is done.
    void Update();

    size_t pendingCount() const { return atlasRequests_.size(); }
    // The head of the queue is done: the next Update delivers it.
    bool nextReady() const { return !atlasRequests_.empty() && atlasRequests_.front()->done(); }
    // Pending requests whose worker has finished (delivered or not yet).
    size_t doneCount() const {
        size_t n = 0;
        for (const auto& request : atlasRequests_) n += request->done() ? 1 : 0;
        return n;
    }
    // Drops every pending request undelivered (their workers are cancelled
    // and joined). For the reset of tests and of the component wrapper.
    void Clear() { atlasRequests_.clear(); }

private:
    std::deque<std::unique_ptr<AtlasRequest>> atlasRequests_;
};

}  // namespace orv
