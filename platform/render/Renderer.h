#pragma once

#include "ui/Image.h"
#include "ui/View.h"

#include <memory>
#include <string>

namespace ui {

// Draws a view tree as the screen shows it right now: presentation values (so a running
// animation is caught mid-way), colours, borders, corner radii, shadows, clipping, images
// and text with the same fonts and layout the views measure with. Lays the tree out first.
class Renderer {
public:
    // The view and everything in it, at `scale` pixels per point (the screen's scale when 0).
    static std::shared_ptr<Image> render(View& view, double scale = 0);
    // Renders and writes a PNG; false when the file cannot be written.
    static bool writePNG(View& view, const std::string& path, double scale = 0);
    // When the environment variable TESSEL_SCREENSHOT_DIR names a folder, writes
    // <folder>/<name>.png and returns its path; otherwise does nothing and returns "".
    static std::string saveScreenshotIfRequested(View& view, const std::string& name);
};

}  // namespace ui
