#pragma once

// What Qt's high-DPI scaling does to the window's geometry: logical pixels (96 DPI) times
// dpi / 96, rounded as MulDiv rounds. Qt scales; this states and tests the expectation.
// Plain Win32, no Qt.

namespace orvane::win {

struct Geometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const Geometry &, const Geometry &) = default;
};

// At 144 DPI (150 %), {10, 10, 1280, 720} becomes {15, 15, 1920, 1080}.
Geometry toPhysicalPixels(const Geometry &logical, unsigned dpi);

} // namespace orvane::win
