// The scroll widgets' authored fields for prefabs and object copies.
#pragma once

namespace orv {

// Safe to call more than once.
void RegisterScrollWidgetClasses();

}  // namespace orv
