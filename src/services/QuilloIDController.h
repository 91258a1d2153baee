// The login choice panel and the Facebook steps. The panel is the object
// named "ViewPanel" beside the pop-up (a child of the pop-up's parent).
// Registers itself as `instant` when created; when created it starts the
// social network's SDK, and when it starts it shows the panel (no stored
// login) or hides it and logs in automatically.
#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace orv {

class QuilloIDController : public engine::Component {
public:
    QuilloIDController();
    ~QuilloIDController() override;
    static QuilloIDController* instant;

    engine::Ref<engine::GameObject> popupObj;
    engine::Ref<engine::Text> popupText;
    engine::Ref<engine::Text> hintText;
    engine::Ref<engine::GameObject> loginParent;
    engine::Ref<engine::GameObject> googleSigninButton;
    std::string f_nemail;
    std::vector<std::string> messages;

    void touchLogin();
    void touchGuest();
    void touchFacebookLogin();
    void touchGoogleLogin();
    void touchPopupButton();
    void autoLogin();
    void logout();
    void f_openPanel() { setQuilloIDVisible(true); }
    void f_closePanel() { setQuilloIDVisible(false); }
    void setQuilloIDVisible(bool visible);
    void showPopupWithText(const std::string& text);

    // The choice panel, or null when the pop-up or the panel is missing.
    engine::GameObject* viewPanel() const;

    // The texts that go to the account SDK after a Facebook profile answer
    // (`profileJson`), in the order of VantorSDK::f_OnClickFacebookLogin.
    // Also keeps the e-mail address in f_nemail.
    std::vector<std::string> FacebookArguments(const std::string& profileJson, const std::string& token,
                                               const std::string& ipAddress);

protected:
    void Awake() override;
    void Start() override;

private:
    void OnFacebookProfile(const std::string& error, const std::string& json);
};

}  // namespace orv
