/*
 * Queues bundle loads and asset reads and carries them out in Poll, so a request does no file or
 * parsing work when it is created. Creating a request only records its input, or for reads the
 * matching entries, and shares the request between the caller and the queue. Poll runs one Step on
 * each queued request and then drops the finished ones, whose results live on through the caller's
 * pointer. A bundle load completes in a single step, while reads may take several and resume at
 * next_.
 */
#include "engine/bundle/AssetBundleLoads.h"

#include <algorithm>

namespace engine {

// Counts assets, not bytes: one of four read gives 0.25. A failed request also reports 1 because
// it is done, and the empty test avoids dividing by zero.
float AssetBundleRequest::Progress() const {
    if (done_) return 1.0f;
    if (pending_.empty()) return 0.0f;
    return static_cast<float>(next_) / static_cast<float>(pending_.size());
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundleLoads::LoadFromFileAsync(std::filesystem::path path) {
    auto request = std::make_shared<AssetBundleCreateRequest>();
    request->path_ = std::move(path);
    creates_.push_back(request);
    return request;
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundleLoads::LoadFromMemoryAsync(std::vector<std::uint8_t> bytes) {
    auto request = std::make_shared<AssetBundleCreateRequest>();
    request->bytes_ = std::move(bytes);
    creates_.push_back(request);
    return request;
}

std::shared_ptr<AssetBundleRequest> AssetBundleLoads::LoadAssetAsync(std::shared_ptr<AssetBundle> bundle,
                                                                     const std::string& name, AssetKind kind) {
    auto request = std::make_shared<AssetBundleRequest>();
    if (bundle) {
        // A name that is not found leaves pending_ empty, so the first step finishes the request
        // without an error.
        if (const AssetEntry* entry = bundle->Find(name, kind)) request->pending_.push_back(entry);
    } else {
        request->error_ = "no bundle";
    }
    // Moved only after the lookup has used it. Holding the bundle keeps the entry pointers in
    // pending_ valid.
    request->bundle_ = std::move(bundle);
    reads_.push_back(request);
    return request;
}

std::shared_ptr<AssetBundleRequest> AssetBundleLoads::LoadAllAssetsAsync(std::shared_ptr<AssetBundle> bundle,
                                                                         std::optional<AssetKind> kind) {
    auto request = std::make_shared<AssetBundleRequest>();
    if (bundle) {
        for (const auto& entry : bundle->Entries()) {
            if (!kind || entry.kind == *kind) request->pending_.push_back(&entry);
        }
    } else {
        request->error_ = "no bundle";
    }
    request->bundle_ = std::move(bundle);
    reads_.push_back(request);
    return request;
}

void AssetBundleLoads::Step(AssetBundleCreateRequest& request) {
    // The presence of a path picks the file route, so even an empty path counts as a file load.
    if (request.path_) {
        request.bundle_ = AssetBundle::LoadFromFile(*request.path_, request.error_);
    } else {
        request.bundle_ = AssetBundle::LoadFromMemory(std::move(request.bytes_), request.error_);
        request.bytes_ = {};
    }
    if (request.bundle_) request.error_.clear();
    request.done_ = true;
}

void AssetBundleLoads::Step(AssetBundleRequest& request) {
    std::uint64_t budget = bytesPerPoll_;
    while (request.error_.empty() && request.next_ < request.pending_.size()) {
        const AssetEntry& entry = *request.pending_[request.next_];
        // A budget still equal to the full amount means nothing has been charged yet, so an
        // oversized asset is read anyway instead of waiting forever. With a budget of 4 and sizes
        // 3 and 2, the first leaves 1 and the second waits for the next poll.
        if (entry.size > budget && budget != bytesPerPoll_) break;  // next frame; one asset per step at least
        auto bytes = request.bundle_->ReadBytes(entry);
        if (!bytes) {
            request.error_ = "cannot read \"" + entry.name + "\" (bundle released or file unreadable)";
            break;
        }
        // Capped so that an asset larger than the budget brings it to zero instead of wrapping
        // around.
        budget -= std::min(budget, entry.size);
        request.assets_.push_back({&entry, std::move(*bytes)});
        ++request.next_;
    }
    if (!request.error_.empty() || request.next_ >= request.pending_.size()) {
        // A failure discards what was already read, so a finished request holds either all its
        // assets or none.
        if (!request.error_.empty()) request.assets_.clear();
        request.done_ = true;
    }
}

void AssetBundleLoads::Poll() {
    // Steps may not add operations, but take a snapshot anyway so the
    // containers are never changed while walked.
    auto creates = creates_;
    auto reads = reads_;
    for (auto& request : creates) Step(*request);
    for (auto& request : reads) Step(*request);
    std::erase_if(creates_, [](const auto& r) { return r->IsDone(); });
    std::erase_if(reads_, [](const auto& r) { return r->IsDone(); });
}

}  // namespace engine
