// A widget's notification: an ordered list of listeners called with the
// widget's new state. Listeners may add or remove listeners (or destroy the
// widget's object) while it is being raised: the call works on a copy, so a
// listener added during a call runs from the next call on, and one removed
// during a call is not called afterwards in that call.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

template <typename... Args>
class WidgetEvent {
public:
    using Listener = std::function<void(Args...)>;
    using ListenerId = int;

    ListenerId AddListener(Listener listener) {
        auto entry = std::make_shared<Entry>(Entry{nextId_++, std::move(listener), true});
        entries_.push_back(entry);
        return entry->id;
    }
    void RemoveListener(ListenerId id) {
        for (auto& e : entries_)
            if (e->id == id) e->live = false;
        std::erase_if(entries_, [id](const auto& e) { return e->id == id; });
    }
    void RemoveAllListeners() {
        for (auto& e : entries_) e->live = false;
        entries_.clear();
    }
    int listenerCount() const { return static_cast<int>(entries_.size()); }

    void Invoke(Args... args) const {
        const auto snapshot = entries_;
        for (const auto& e : snapshot)
            if (e->live) e->call(args...);
    }

private:
    struct Entry {
        ListenerId id;
        Listener call;
        bool live;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
    ListenerId nextId_ = 1;
};

}  // namespace engine
