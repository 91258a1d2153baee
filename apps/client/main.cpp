// The client: for now a headless demo that steps a routine for a few frames.
#include <cstdio>

#include "engine/Routine.h"

namespace {
engine::Routine Demo() {
    for (int frame = 1; frame <= 3; ++frame) {
        std::printf("demo: frame %d\n", frame);
        co_yield engine::NextFrame{};
    }
}
}  // namespace

int main() {
    engine::Routine routine = Demo();
    while (routine.Step()) {
    }
    std::printf("demo: done\n");
    return 0;
}
