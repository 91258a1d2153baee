// A relay from an animation event to a script: the animation calls
// AnimateCallLua, which calls the stored function with this component.
#pragma once

#include <functional>
#include <memory>

#include "engine/Component.h"

namespace orv {

class UIAnimationEvent : public engine::Component {
public:
    std::shared_ptr<void> parameter;  // any script value, kept by the binding
    std::function<void(UIAnimationEvent*)> luaCallBack;

    void SetAnimateCallBck(std::function<void(UIAnimationEvent*)> callback) { luaCallBack = std::move(callback); }
    void AnimateCallLua() {
        if (luaCallBack) luaCallBack(this);
    }
};

}  // namespace orv
