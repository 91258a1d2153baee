// Screen state. Headless runs keep a virtual screen of the configured size
// ("screen.width", "screen.height"); a window layer may update it.
#pragma once

namespace engine {

class Settings;

enum class Orientation { Unknown = 0, Portrait = 1, PortraitFlipped = 2, LandscapeLeft = 3, LandscapeRight = 4, Automatic = 5 };

class Screen {
public:
    // Both special values are negative, which keeps them apart from a timeout given as a positive
    // number.
    static constexpr int NeverTimeOut = -1;
    static constexpr int SystemSetting = -2;

    explicit Screen(const Settings& settings);

    int width() const { return width_; }
    int height() const { return height_; }
    // A zero or negative side becomes 1, so code dividing by a size set here never divides by
    // zero.
    void SetResolution(int width, int height);
    float dpi() const { return dpi_; }

    int screenTimeout() const { return screenTimeout_; }
    // Stored as given, with no range check, so the two constants above pass through unchanged.
    void SetScreenTimeout(int value) { screenTimeout_ = value; }

    Orientation orientation() const { return orientation_; }
    void SetOrientation(Orientation value) { orientation_ = value; }
    // These four flags are independent of orientation_: SetOrientation neither reads nor changes
    // them.
    bool autorotateToPortrait = true;
    bool autorotateToPortraitUpsideDown = true;
    bool autorotateToLandscapeLeft = true;
    bool autorotateToLandscapeRight = true;

private:
    // No default here: the constructor sets both from the settings.
    int width_, height_;
    float dpi_;
    int screenTimeout_ = SystemSetting;
    Orientation orientation_ = Orientation::Automatic;
};

}  // namespace engine
