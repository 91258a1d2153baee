// The small account status screen: the last answer (with its secrets
// hidden) or "not login", and the bind button only for a guest login.
#pragma once

#include "engine/Component.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace orv {

class MainMenuScript : public engine::Component {
public:
    engine::Ref<engine::Text> stingObj;
    engine::Ref<engine::GameObject> bindIDButton;
    engine::Ref<engine::Button> btnLogOut;

    void touchBindIDButton();
    // Logs out and loads the scene "02LoginScene".
    void touchLogout();

protected:
    void Start() override { Refresh(); }
    void Update() override { Refresh(); }

private:
    void Refresh();
};

}  // namespace orv
