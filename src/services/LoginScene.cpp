/*
 * Builds the login scene's object tree and wires its buttons to QuilloIDController methods. The
 * two service components are created first, then the canvas with its panel and pop-up, then the
 * controller. The controller's references are filled in before the buttons that call it are added.
 */
#include "services/LoginScene.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/widgets/Button.h"
#include "services/QuilloIDController.h"
#include "services/VantorData.h"
#include "services/VantorSDK.h"

namespace orv {

namespace {

engine::GameObject* Child(engine::GameObject* parent, const std::string& name) {
    auto* go = engine::GameObject::Create(name, true);
    go->transform()->SetParent(parent->transform(), false);
    return go;
}

void AddButton(engine::GameObject* panel, const std::string& name, const std::string& label,
               void (QuilloIDController::*press)(), QuilloIDController* controller) {
    auto* go = Child(panel, name);
    auto* button = go->AddComponent<engine::Button>();
    Child(go, "Label")->AddComponent<engine::Text>()->SetText(label);
    // The listener keeps a Ref instead of the raw pointer and resolves it at press time, so a
    // press does nothing once the Ref yields null.
    engine::Ref<QuilloIDController> target(controller);
    button->onClick().AddListener([target, press] {
        if (auto* c = target.Get()) (c->*press)();
    });
}

}  // namespace

QuilloIDController* CreateLoginObjects() {
    engine::GameObject::Create("VantorSDK")->AddComponent<VantorSDK>();
    engine::GameObject::Create("VantorData")->AddComponent<VantorData>();

    auto* canvas = engine::GameObject::Create("LoginCanvas", true);
    canvas->AddComponent<engine::Canvas>();
    auto* panel = Child(canvas, "ViewPanel");
    auto* popup = Child(canvas, "Popup");
    auto* popupText = Child(popup, "PopupText")->AddComponent<engine::Text>();
    // The pop-up starts hidden; its OK button is still added to it further down while it is
    // inactive.
    popup->SetActive(false);

    auto* controller = canvas->AddComponent<QuilloIDController>();
    controller->popupObj = popup;
    controller->popupText = popupText;
    controller->loginParent = panel;
    AddButton(panel, "GuestButton", "Play as guest", &QuilloIDController::touchGuest, controller);
    AddButton(panel, "IDButton", "Log in with ID", &QuilloIDController::touchLogin, controller);
    AddButton(panel, "FacebookButton", "Log in with Facebook", &QuilloIDController::touchFacebookLogin, controller);
    AddButton(panel, "GoogleButton", "Log in with Google", &QuilloIDController::touchGoogleLogin, controller);
    // Finds the button by the name passed to AddButton just above, so this line must follow that
    // call and both names must stay the same.
    controller->googleSigninButton = panel->transform()->Find("GoogleButton")->gameObject();
    AddButton(popup, "PopupButton", "OK", &QuilloIDController::touchPopupButton, controller);
    return controller;
}

}  // namespace orv
