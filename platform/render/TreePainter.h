#pragma once

#include "render/PixelBox.h"
#include "ui/View.h"

typedef struct _cairo cairo_t;

namespace ui {

// Paints a view tree into a cairo context as the screen shows it: presentation values, opacity
// groups, corner-radius clips, shadows, borders, free-standing sublayers and the views' own content.
class TreePainter {
public:
    // Says which views may be left out because nothing of theirs, nor of their subviews, reaches
    // the part being painted.
    class Cull {
    public:
        virtual ~Cull() = default;
        virtual bool skips(const View& view) const = 0;
        // The pixels of the frame that the view's drawing and its subviews' can reach, when known.
        // A translucent view's group is made only that large.
        virtual bool reach(const View&, PixelBox&) const { return false; }
    };

    // Paints `root` at the context's origin (its bounds origin at the top left); `cull` may be null.
    static void paint(cairo_t* cr, View& root, const Cull* cull = nullptr);
};

}  // namespace ui
