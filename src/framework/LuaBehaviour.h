// A view whose behaviour is written in Lua: on Awake, Start and destruction
// it calls "<object name>.Awake", ".Start" and ".OnDestroy" with its scene
// object, through the script host registered as "LuaManager". Functions the
// scripts do not define are skipped. Panels carry one (PanelManager).
#pragma once

#include <string>

#include "framework/Base.h"

namespace orv {

class LuaBehaviour : public View {
protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void CallMethod(const char* function);
};

}  // namespace orv
