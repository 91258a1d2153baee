// The loading screen's progress while the scripts are updated: a bar, a
// percentage and dots that grow from one to six, refreshed at most once a
// second.
#include <cfenv>
#include <cmath>

#include "engine/ui/Text.h"
#include "resources/OrvResourceManager.h"
#include "ui/UIInputWidgets.h"

namespace orv {

float OrvResourceManager::LuaProgress() {
    if (luaScriptsDownloadCount == 0) return 0;
    return luaScriptsCount / luaScriptsDownloadCount;
}

// Halves round to the even neighbour (12.5 -> 12, 37.5 -> 38).
std::string OrvResourceManager::LuaPercentText() {
    const double percent = static_cast<double>(LuaProgress()) * 100.0;
    const int previous = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(percent);
    std::fesetround(previous);
    return " (" + std::to_string(static_cast<long long>(rounded)) + "%)";
}

std::string OrvResourceManager::DotText() const {
    if (dotCount < 1 || dotCount > 6) return {};
    return std::string(static_cast<std::size_t>(dotCount), '.');
}

void OrvResourceManager::UpdateUILoading() {
    const Clock::time_point now = Now();
    if (now < nextUpdateTime) return;
    nextUpdateTime = now + std::chrono::seconds(1);
    if (UISlider* bar = loadingSlider.Get()) bar->SetValue(LuaProgress());
    if (engine::Text* text = loadingText_Loading.Get()) text->SetText(LUA_UPDATE + LuaPercentText() + DotText());
    dotCount = dotCount >= 6 ? 1 : dotCount + 1;
}

}  // namespace orv
