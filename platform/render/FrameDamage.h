#pragma once

#include "render/TreePainter.h"
#include "ui/View.h"

#include <cstdint>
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
    // A shown view as recorded, in the order the walk meets them (a view before its subviews).
    struct Record {
        uint64_t place = 0;
        uint64_t state = 0;
        PixelBox extent;  // its own drawing
        const View* view = nullptr;
        PixelBox reach;  // its drawing and its subviews'
    };
    // Records found by a key, open addressing; its slots are kept from frame to frame.
    class Index {
    public:
        void clear(size_t count);
        void put(uint64_t key, uint32_t record);
        // The record put under `key`, or -1.
        long find(uint64_t key) const;

    private:
        struct Slot {
            uint64_t key;
            uint32_t record;  // + 1; 0 for an empty slot
        };
        std::vector<Slot> slots_;
        size_t mask_ = 0;
    };
    struct Walk;
    void add(const PixelBox& box);
    void compare();
    const Record* recorded(const View& view) const;

    // The last record, and the one being made; each keeps its room from frame to frame.
    std::vector<Record> last_, next_;
    // The last record's places, made only when the tree's order changed; its views, for the painter.
    Index places_, views_;
    std::vector<bool> matched_;
    std::vector<PixelBox> damage_;
    struct Region;
    Region* region_;
    bool first_ = true;
    int width_ = 0;
};

}  // namespace ui
