/*
 * Keeps the status screen in step with the login record by polling: Refresh runs at start and on
 * each update, and compares before writing so that unchanged widgets are left alone. The touch
 * handlers go through VantorSDK::instant and skip that step when it is null.
 */
#include "services/MainMenuScript.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/ui/Text.h"
#include "services/LogRedaction.h"
#include "services/VantorData.h"
#include "services/VantorSDK.h"

namespace orv {

void MainMenuScript::Refresh() {
    // The answer carries the account token and key: they are not shown.
    if (auto* text = stingObj.Get()) {
        std::string shown = VantorData::isLogin ? RedactedJson(VantorData::getstring) : "not login";
        if (text->text() != shown) text->SetText(std::move(shown));
    }
    if (auto* bind = bindIDButton.Get(); bind && bind->activeSelf() != VantorData::isGuest)
        bind->SetActive(VantorData::isGuest);
}

void MainMenuScript::touchBindIDButton() {
    if (VantorSDK::instant) VantorSDK::instant->f_OnClickBindID();
}

void MainMenuScript::touchLogout() {
    // The logout is requested before the scene change; the scene is loaded even when there is no
    // SDK component.
    if (VantorSDK::instant) VantorSDK::instant->f_OnClickLogout();
    if (auto* e = engine::Engine::Current()) e->scenes().LoadScene("02LoginScene");
}

}  // namespace orv
