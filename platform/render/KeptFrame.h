#pragma once

#include "render/FrameDamage.h"
#include "ui/View.h"

#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace ui {

// A window's picture kept from frame to frame, as a display keeps its back buffer: each frame
// redraws only where the tree changed (render::FrameDamage): it clears that part and draws every
// view that reaches it, in order, clipped to it, inside its ancestors' opacity groups and clips,
// exactly as a whole frame would there.
class KeptFrame {
public:
    KeptFrame() = default;
    ~KeptFrame();
    KeptFrame(const KeptFrame&) = delete;
    KeptFrame& operator=(const KeptFrame&) = delete;

    // Lays `root` out and brings the picture up to date at `scale` pixels a point (the screen's
    // when 0): all of it when `whole`, on the first frame, or when the root, its size or the scale
    // changed; else only what changed. Returns the pixels drawn again (none when nothing changed).
    const std::vector<PixelBox>& draw(View& root, double scale = 0, bool whole = false);

    // Premultiplied ARGB32 (cairo's layout); null before the first frame.
    cairo_surface_t* surface() const { return surface_; }
    int pixelWidth() const;
    int pixelHeight() const;

private:
    FrameDamage damage_;
    cairo_surface_t* surface_ = nullptr;
    const View* root_ = nullptr;
    double scale_ = 0;
    std::vector<PixelBox> none_;
};

}  // namespace ui
