// The screen a development run shows when a script error stopped the
// scripts: the error message and the Lua traceback over a dark panel that
// covers (and takes the clicks of) everything the scripts drew. Made on
// first use; it stays until Hide (the next reload).
#pragma once

#include "dev/ScriptErrors.h"
#include "engine/Object.h"
#include "engine/math/Color.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace dev {

// Colours of the screen (tests compare pixels with them).
inline const engine::Color kErrorPanel{0.16f, 0.03f, 0.05f, 1};
inline const engine::Color kErrorTitle{1.0f, 0.45f, 0.40f, 1};

class ErrorScreen {
public:
    void Show(const ScriptFailure& failure, bool watching);
    void Hide();
    bool visible() const;

private:
    void Build();
    engine::Ref<engine::GameObject> root_;
    engine::Ref<engine::Text> message_, traceback_, footer_;
};

}  // namespace dev
