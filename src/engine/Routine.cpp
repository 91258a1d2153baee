#include "engine/Routine.h"

// Routine is header-only; this unit keeps the engine library non-empty and
// checks that the header compiles on its own.
