/*
 * Each request starts its worker from its constructor, and the worker obtains a picture, lists the
 * frames that pass the action filter, packs them and files the rectangles under frame keys.
 * Results stay inside the request until the done flag is raised as the worker's last act. Update
 * looks only at the head of the queue, so a request that finishes early waits behind a slower one.
 * A failed worker leaves its reason as text and still raises done, which lets Deliver log it and
 * the queue move on.
 */
#include "rolepic/JmpAtlasMaker.h"

#include <exception>
#include <stdexcept>

#include "engine/Engine.h"
#include "rolepic/JmpAtlasMakerComponent.h"
#include "rolepic/RolepicLog.h"

namespace orv {

JmpAtlasMaker::AtlasRequest::AtlasRequest(std::shared_ptr<const Jmp> jmp, ColorTable colorTable,
                                          AtlasCallback callback, std::optional<std::vector<int>> actions)
    : jmp_(std::move(jmp)), colorTable_(std::move(colorTable)), actions_(std::move(actions)),
      callback_(std::move(callback)) {
    // Started in the body, once all members including the cancel and done flags are initialised,
    // because the worker uses them at once.
    worker_ = std::thread([this] { GenerateRawData(); });
}

JmpAtlasMaker::AtlasRequest::AtlasRequest(PictureJob makePicture, AtlasCallback callback,
                                          std::optional<std::vector<int>> actions)
    : makePicture_(std::move(makePicture)), actions_(std::move(actions)), callback_(std::move(callback)) {
    worker_ = std::thread([this] { GenerateRawData(); });
}

JmpAtlasMaker::AtlasRequest::~AtlasRequest() {
    // Relaxed order is enough because the flag carries no data with it. The packer watches it, but
    // a picture job is not given it, so the join waits until a running job returns.
    cancel_.store(true, std::memory_order_relaxed);
    Join();
}

void JmpAtlasMaker::AtlasRequest::Join() {
    // The test makes a second call harmless: Update joins before delivery, then the destructor
    // joins again.
    if (worker_.joinable()) worker_.join();
}

// An absent list admits every action, an empty one admits none. A listed pose p covers the run of
// GetPoseDirCount(p) actions starting at p: with p = 10 and a count of 4, actions 10 to 13 pass
// and 14 does not. The sum is 64-bit so that a large p cannot overflow.
bool JmpAtlasMaker::AtlasRequest::CheckShowAction(int actionId) const {
    if (!actions_) return true;
    for (int p : *actions_) {
        if (p <= actionId && static_cast<int64_t>(actionId) < static_cast<int64_t>(p) + Jmp::GetPoseDirCount(p))
            return true;
    }
    return false;
}

void JmpAtlasMaker::AtlasRequest::GenerateRawData() {
    // Must be read before the job runs, since makePicture_ is cleared straight after it.
    const bool madeHere = static_cast<bool>(makePicture_);
    try {
        if (makePicture_) {
            Picture made = makePicture_();
            makePicture_ = nullptr;  // frees what the job held (the parts of a merge) as soon as it is done
            if (!made.jmp || !made.jmp->bmps) throw std::runtime_error("the picture to pack has no frames table");
            jmp_ = std::move(made.jmp);
            colorTable_ = std::move(made.colorTable);
        }
        struct Entry {
            int animation, frame;
            const Bmp* bmp;
        };
        std::vector<Entry> entries;
        const auto& slots = *jmp_->bmps;
        for (size_t a = 0; a < slots.size(); ++a) {
            if (!slots[a] || !CheckShowAction(static_cast<int>(a))) continue;
            const FrameSlots& frames = *slots[a];
            for (size_t f = 0; f < frames.size(); ++f)
                if (frames[f]) entries.push_back({static_cast<int>(a), static_cast<int>(f), frames[f].get()});
        }
        // Keeps the order of entries, because the packer's rects[k] is matched back to entries[k]
        // below.
        std::vector<const Bmp*> images;
        images.reserve(entries.size());
        for (const auto& e : entries) images.push_back(e.bmp);

        ImagePacker packer;
        packer.SetCancelFlag(&cancel_);
        const FailCode result = packer.PackImage(images, colorTable_, requirePOT, requireSquare, 4096, 4096, 0,
                                                 format, outputAtlas_);
        if (result != FailCode::Success) {
            failure_ = FailCodeName(result);
            RolepicLog::Error(std::string("There was an error making the image sheet: ") + FailCodeName(result));
        } else {
            std::map<int, AtlasRect> rects;
            for (size_t k = 0; k < entries.size(); ++k)
                rects[FrameKey(entries[k].animation, entries[k].frame)] =
                    AtlasRect(*entries[k].bmp, outputAtlas_->rects[k]);
            atlasRects_ = std::move(rects);
        }
    } catch (const std::exception& e) {
        // An exception after packing can leave an atlas without its rectangles, so the atlas is
        // dropped as well.
        outputAtlas_.reset();
        failure_ = e.what();
        RolepicLog::Error(std::string("GenerateRawData Exception !! ") + e.what());
    }
    if (madeHere) jmp_.reset();  // nobody else holds it; freed here rather than on the main thread
    // Has to stay the last step, on failure too: the main thread may read the results as soon as
    // it sees the flag, and a head that never became done would block the queue.
    done_.store(true, std::memory_order_release);
}

void JmpAtlasMaker::AtlasRequest::Deliver() {
    try {
        if (!outputAtlas_ || !atlasRects_)
            throw std::runtime_error(failure_.empty() ? std::string("no atlas was made") : "no atlas was made: " + failure_);
        // The pixels and rectangles are passed by reference and do not outlive the delivery, so a
        // callback that needs them later must copy them.
        callback_(outputAtlas_->width, outputAtlas_->height, format, outputAtlas_->rawData, *atlasRects_);
    } catch (const std::exception& e) {
        RolepicLog::Error(std::string("GenerateAtlas Exception !! ") + e.what());
    }
    outputAtlas_.reset();
}

JmpAtlasMaker::~JmpAtlasMaker() {
    // Requests cancel and join their workers as they are destroyed.
    atlasRequests_.clear();
}

JmpAtlasMaker& JmpAtlasMaker::instance() {
    static JmpAtlasMaker maker;
    return maker;
}

void JmpAtlasMaker::GenerateAtlas(std::shared_ptr<const Jmp> jmp, const ColorTable* colorTable,
                                  AtlasCallback callback, std::optional<std::vector<int>> actions) {
    // In a running game the component's per-frame update delivers; without
    // an engine (tools, plain tests) the caller drives Update itself.
    if (engine::Engine::Current() != nullptr) JmpAtlasMakerComponent::instance();
    instance().Generate(std::move(jmp), colorTable, std::move(callback), std::move(actions));
}

void JmpAtlasMaker::Generate(std::shared_ptr<const Jmp> jmp, const ColorTable* colorTable, AtlasCallback callback,
                             std::optional<std::vector<int>> actions) {
    if (!jmp || !callback || !jmp->bmps) return;
    // Copied before jmp is moved from, and by value because the caller's table may be a local that
    // is gone while the worker still runs.
    ColorTable palette = colorTable ? *colorTable : jmp->colorTable;
    atlasRequests_.push_back(
        std::make_unique<AtlasRequest>(std::move(jmp), std::move(palette), std::move(callback), std::move(actions)));
}

void JmpAtlasMaker::GenerateAtlas(PictureJob makePicture, AtlasCallback callback,
                                  std::optional<std::vector<int>> actions) {
    if (engine::Engine::Current() != nullptr) JmpAtlasMakerComponent::instance();
    instance().Generate(std::move(makePicture), std::move(callback), std::move(actions));
}

void JmpAtlasMaker::Generate(PictureJob makePicture, AtlasCallback callback, std::optional<std::vector<int>> actions) {
    if (!makePicture || !callback) return;
    atlasRequests_.push_back(
        std::make_unique<AtlasRequest>(std::move(makePicture), std::move(callback), std::move(actions)));
}

void JmpAtlasMaker::Update() {
    try {
        if (atlasRequests_.empty() || !atlasRequests_.front()->done()) return;
        // The request leaves the queue before its callback runs, so a callback may queue new
        // requests or clear the queue without destroying the one being delivered.
        std::unique_ptr<AtlasRequest> head = std::move(atlasRequests_.front());
        atlasRequests_.pop_front();
        head->Join();
        head->Deliver();
    } catch (const std::exception& e) {
        RolepicLog::Error(e.what());
    }
}

}  // namespace orv
