// Builds the login scene's objects in code: the SDK component (kept across
// scene loads), the login record, and a canvas with the login choice panel
// ("ViewPanel": guest, ID, Facebook, Google buttons) beside a message
// pop-up, driven by QuilloIDController.
#pragma once

namespace orv {

class QuilloIDController;

// Needs a running engine. Returns the panel controller.
QuilloIDController* CreateLoginObjects();

}  // namespace orv
