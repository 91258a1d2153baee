// The engine's fit-to-content sizer under the name the scripts use; they
// call SetDirty after changing what it measures.
#pragma once

#include "engine/layout/FitToContent.h"

namespace orv {

class SizeFitter : public engine::FitToContent {};

}  // namespace orv
