#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A window picture in the X Window Dump format, as `xwd` writes it (true colour, 24 or 32
// bits a pixel): enough to read back the pixels of a screenshot of the X display.
class XwdImage {
public:
    static std::optional<XwdImage> read(const std::string& path, std::string& error);

    int width() const { return width_; }
    int height() const { return height_; }
    // 0xRRGGBB.
    uint32_t rgb(int x, int y) const;

private:
    int width_ = 0, height_ = 0, bytesPerLine_ = 0, bytesPerPixel_ = 0;
    bool lsbFirst_ = true;
    uint32_t masks_[3] = {};
    std::vector<uint8_t> pixels_;
};
