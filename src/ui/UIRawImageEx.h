// A raw image that plays a numbered series of pictures from the image
// archives: "<rootName>_<k>" for k = nowOrder, one every changeInterval
// seconds, with the loop counting, switching off and end callback of
// UIRawImage's strip. A picture the archives do not have is skipped: the
// one before it stays up for its interval, with one warning per name, and
// it is not asked for again.
//
// The pictures come through a setter the client installs at start-up
// (SetPictureSetter: TextureManager.SetPng(ETextureUseType.None, name,
// image), reporting whether the picture reached the image); the widget does
// not depend on the archives. Without one, nothing is shown and one warning
// is logged.
#pragma once

#include <functional>
#include <set>
#include <string>

#include "engine/ui/RawImage.h"

namespace orv {

class UIRawImageEx : public engine::RawImage {
public:
    // Puts the named picture on the image; false when there is no such picture.
    using PictureSetter = std::function<bool(const std::string& name, engine::RawImage& image)>;
    static void SetPictureSetter(PictureSetter setter);
    static bool HasPictureSetter();

    bool isContinued = false;
    int TextureCount = 1;
    float changeInterval = 0.5f;
    std::string rootName;
    int nowOrder = 1;
    int startOrder = 1;
    int loopTimes = -1;
    double playTime = 0;
    std::function<void()> luaCallBack;

    void ContinuedPlay(const std::string& root, int startOrder, int maxOrder, float interval, int loopTimes);
    void SetLoopEndCallBack(std::function<void()> callback) { luaCallBack = std::move(callback); }
    void StopChangeTexture() { isContinued = false; }
    // Shows picture nowOrder of the series.
    void ChangeTexture();
    void ChangeOrder(int order);
    static std::string PictureName(const std::string& root, int order) { return root + "_" + std::to_string(order); }

protected:
    void Update() override;

private:
    std::set<std::string> missing_;
    bool warnedNoSource_ = false;
};

}  // namespace orv
