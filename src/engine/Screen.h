// Screen state. Headless runs keep a virtual screen of the configured size
// ("screen.width", "screen.height"); a window layer may update it.
#pragma once

namespace engine {

class Settings;

enum class ScreenOrientation { Unknown = 0, Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 3, LandscapeRight = 4, AutoRotation = 5 };

class Screen {
public:
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;

    explicit Screen(const Settings& settings);

    int width() const { return width_; }
    int height() const { return height_; }
    void SetResolution(int width, int height);
    float dpi() const { return dpi_; }

    int sleepTimeout() const { return sleepTimeout_; }
    void SetSleepTimeout(int value) { sleepTimeout_ = value; }

    ScreenOrientation orientation() const { return orientation_; }
    void SetOrientation(ScreenOrientation value) { orientation_ = value; }
    bool autorotateToPortrait = true;
    bool autorotateToPortraitUpsideDown = true;
    bool autorotateToLandscapeLeft = true;
    bool autorotateToLandscapeRight = true;

private:
    int width_, height_;
    float dpi_;
    int sleepTimeout_ = SystemSetting;
    ScreenOrientation orientation_ = ScreenOrientation::AutoRotation;
};

}  // namespace engine
