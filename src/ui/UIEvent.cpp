// UIEvent and UIEventDrag are header-only; this unit checks that they build
// on their own.
#include "ui/UIEvent.h"
#include "ui/UIEventDrag.h"
