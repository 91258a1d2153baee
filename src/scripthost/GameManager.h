// The framework manager of the game ("GameManager"). Made by the start-up
// command; its object holds every manager and lives across scene loads.
// When it is destroyed (application end) it unloads the network manager,
// closes the script host and clears the image archives.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/Base.h"

namespace orv {

class GameManager : public Manager {
public:
    static bool initialize;
    static std::vector<std::string> downloadFiles;  // not used by the game's own flow
    // Clears the image archives (TextureManager.Clear) on destruction, once
    // that subsystem installs it.
    static void SetImageArchiveClear(std::function<void()> clear);
    static void Reset();  // test fixtures

    void Init();
    void CheckExtractResource();
    void OnResourceInited();
    void OnInitialize() { initialize = true; }

protected:
    void Awake() override { Init(); }
    void OnDestroy() override;
};

}  // namespace orv
