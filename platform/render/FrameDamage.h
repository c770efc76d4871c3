#pragma once

#include "render/TreePainter.h"
#include "ui/View.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace ui {

// Where a frame differs from the frame before. Each shown view is recorded, under its place in the
// tree (its index among its siblings, down from the root: a list that gives a row's cell to
// another row draws nothing new where the row shows the same), with what it draws
// (its presented geometry as it reaches the screen, opacity, colours, corner radius, border,
// shadow, text, state, image, its free-standing sublayers, the opacity and clips of its
// ancestors, and the marks of views that draw their own content) and with the pixels its own
// drawing can reach: a view whose record changed, appeared or went away damages both the old and
// the new place. The damage is made of whole rows of the frame.
class FrameDamage : public TreePainter::Cull {
public:
    FrameDamage();
    ~FrameDamage() override;
    FrameDamage(const FrameDamage&) = delete;
    FrameDamage& operator=(const FrameDamage&) = delete;

    // Records `root` as drawn at `scale` pixels a point into a width x height frame and returns the
    // pixels that changed since the last record: the whole frame when `whole` or on the first call.
    const std::vector<PixelBox>& update(View& root, double scale, int width, int height, bool whole);
    const std::vector<PixelBox>& damage() const { return damage_; }
    // A view none of whose drawing, nor its subviews', reaches the last damage.
    bool skips(const View& view) const override;
    // Whether the view's drawing or its subviews' reach `box` (true for a view not recorded).
    bool reaches(const View& view, const PixelBox& box) const;
    bool reach(const View& view, PixelBox& box) const override;

private:
    struct Entry {
        uint64_t state = 0;
        PixelBox extent;  // its own drawing
    };
    struct Walk;
    void add(const PixelBox& box);

    // By place in the tree.
    std::unordered_map<uint64_t, Entry> last_, next_;
    // Where each view of the last record reaches with its subviews.
    std::unordered_map<const View*, PixelBox> reach_;
    std::vector<PixelBox> damage_;
    struct Region;
    Region* region_;
    bool first_ = true;
    int width_ = 0;
};

}  // namespace ui
