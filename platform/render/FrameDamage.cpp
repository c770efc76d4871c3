#include "render/FrameDamage.h"

#include "ui/DrawnState.h"
#include "ui/Layer.h"
#include "ui/Window.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace ui {

namespace {

// Past this many rectangles the damage becomes their bounding box: fewer clips to draw through.
constexpr int kMostBoxes = 24;

PixelBox intersect(const PixelBox& a, const PixelBox& b) {
    PixelBox r{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
    return r.isEmpty() ? PixelBox{} : r;
}

PixelBox unite(const PixelBox& a, const PixelBox& b) {
    if (a.isEmpty()) return b;
    if (b.isEmpty()) return a;
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// The pixels a rectangle in user space covers once transformed by `m`, one pixel wider each way
// for antialiased edges.
PixelBox boxOf(const cairo_matrix_t& m, const Rect& r) {
    if (r.width() <= 0 && r.height() <= 0) return {};
    double xs[4] = {r.minX(), r.maxX(), r.minX(), r.maxX()};
    double ys[4] = {r.minY(), r.minY(), r.maxY(), r.maxY()};
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (int i = 0; i < 4; ++i) {
        // As cairo_matrix_transform_point does it.
        const double x = (m.xx * xs[i] + m.xy * ys[i]) + m.x0, y = (m.yx * xs[i] + m.yy * ys[i]) + m.y0;
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
    auto clampInt = [](double v) { return int(std::clamp(v, -1e9, 1e9)); };
    return {clampInt(std::floor(x0)) - 1, clampInt(std::floor(y0)) - 1, clampInt(std::ceil(x1)) + 1,
            clampInt(std::ceil(y1)) + 1};
}

void addMatrix(DrawnState& s, const cairo_matrix_t& m) {
    s.add(m.xx), s.add(m.yx), s.add(m.xy), s.add(m.yy), s.add(m.x0), s.add(m.y0);
}

void addBox(DrawnState& s, const PixelBox& b) { s.add(b.x0), s.add(b.y0), s.add(b.x1), s.add(b.y1); }

// From the superlayer's coordinates to where the layer's bounds lie with their origin at 0, 0.
void placeBounds(cairo_matrix_t& m, const Layer& l) {
    Rect b = l.presentationBounds();
    Point p = l.presentationPosition();
    AffineTransform t = l.presentationTransform();
    Point a = l.anchorPoint();
    cairo_matrix_translate(&m, p.x, p.y);
    cairo_matrix_t tm;
    cairo_matrix_init(&tm, t.a, t.b, t.c, t.d, t.tx, t.ty);
    cairo_matrix_multiply(&m, &tm, &m);
    cairo_matrix_translate(&m, -a.x * b.width(), -a.y * b.height());
}

// As the painter enters a layer: from the superlayer's coordinates into the layer's bounds.
void enter(cairo_matrix_t& m, const Layer& l) {
    placeBounds(m, l);
    Rect b = l.presentationBounds();
    cairo_matrix_translate(&m, -b.x(), -b.y());
}

}  // namespace

struct FrameDamage::Region {
    cairo_region_t* region = cairo_region_create();
    ~Region() { cairo_region_destroy(region); }
};

struct FrameDamage::Walk {
    FrameDamage& self;
    const View* firstResponder = nullptr;

    // A free-standing layer: its state goes into `s`, its reach into `reach`.
    void layer(const Layer& l, cairo_matrix_t m, const PixelBox& clip, DrawnState& s, PixelBox& reach) {
        if (l.isHidden() || l.presentationOpacity() <= 0) return;
        enter(m, l);
        s.add(l.sublayers().size());
        addMatrix(s, m);
        l.addDrawnState(s);
        reach = unite(reach, intersect(boxOf(m, l.drawnExtent()), clip));
        PixelBox inner = l.masksToBounds() ? intersect(clip, boxOf(m, l.presentationBounds())) : clip;
        for (const auto& sub : l.sublayers()) layer(*sub, m, inner, s, reach);
    }

    // A view and its subviews; returns where they reach.
    PixelBox view(View& v, cairo_matrix_t m, bool isRoot, const PixelBox& clip, uint64_t context, uint64_t place) {
        const Layer& l = v.layer();
        if (v.isHidden() || l.presentationOpacity() <= 0) return {};
        const Rect bounds = l.presentationBounds();
        // Where the bounds rectangle lies, apart from its origin, and the bounds' own coordinates.
        if (!isRoot) placeBounds(m, l);
        const cairo_matrix_t placed = m;
        cairo_matrix_translate(&m, -bounds.x(), -bounds.y());
        DrawnState s;
        s.add(context), s.add(&v == firstResponder);
        addMatrix(s, placed);
        if (v.ownDrawingFollowsBoundsOrigin()) s.add(bounds.x()), s.add(bounds.y());
        addBox(s, clip);
        l.addDrawnState(s);
        v.addDrawnState(s);
        Record record;
        record.place = place;
        record.view = &v;
        record.extent = intersect(boxOf(m, l.drawnExtent().unionWith(v.contentExtent())), clip);
        PixelBox inner = l.masksToBounds() ? intersect(clip, boxOf(m, bounds)) : clip;
        for (const auto& sub : l.sublayers()) layer(*sub, m, inner, s, record.extent);
        record.state = s.value();

        // What the subviews are drawn inside: this view's opacity group and its clip's outline.
        DrawnState inside;
        inside.add(context), inside.add(l.presentationOpacity()), inside.add(l.masksToBounds());
        if (l.masksToBounds()) {
            inside.add(l.presentationCornerRadius()), inside.add(bounds.width()), inside.add(bounds.height());
            addMatrix(inside, placed);
        }
        PixelBox subtree = record.extent;
        const size_t at = self.next_.size();
        self.next_.push_back(record);
        const auto& subs = v.subviews();
        for (size_t i = 0; i < subs.size(); ++i) {
            DrawnState sibling;
            sibling.add(place), sibling.add(i);
            subtree = unite(subtree, view(*subs[i], m, false, inner, inside.value(), sibling.value()));
        }
        self.next_[at].reach = subtree;
        return subtree;
    }
};

namespace {

uint64_t keyOf(const View* view) { return uint64_t(reinterpret_cast<uintptr_t>(view)); }

// Fibonacci hashing: the key's bits mixed into the high ones, which choose the slot.
size_t firstSlot(uint64_t key, size_t mask) { return size_t((key * 0x9E3779B97F4A7C15ull) >> 40) & mask; }

}  // namespace

void FrameDamage::Index::clear(size_t count) {
    size_t size = 16;
    while (size < 2 * count) size *= 2;
    if (slots_.size() == size) std::fill(slots_.begin(), slots_.end(), Slot{0, 0});
    else slots_.assign(size, Slot{0, 0});
    mask_ = size - 1;
}

void FrameDamage::Index::put(uint64_t key, uint32_t record) {
    for (size_t i = firstSlot(key, mask_);; i = (i + 1) & mask_) {
        Slot& slot = slots_[i];
        if (slot.record == 0 || slot.key == key) {
            slot = {key, record + 1};
            return;
        }
    }
}

long FrameDamage::Index::find(uint64_t key) const {
    if (slots_.empty()) return -1;
    for (size_t i = firstSlot(key, mask_);; i = (i + 1) & mask_) {
        const Slot& slot = slots_[i];
        if (slot.record == 0) return -1;
        if (slot.key == key) return long(slot.record) - 1;
    }
}

FrameDamage::FrameDamage() : region_(new Region) {}

FrameDamage::~FrameDamage() { delete region_; }

void FrameDamage::add(const PixelBox& box) {
    if (box.isEmpty()) return;
    // Whole rows of the frame: a clip whose sides are the frame's own leaves every antialiased
    // edge as a whole frame draws it, where a clip's side that cuts a shape shifts its edge pixels.
    cairo_rectangle_int_t r{0, box.y0, width_, box.y1 - box.y0};
    cairo_region_union_rectangle(region_->region, &r);
}

const std::vector<PixelBox>& FrameDamage::update(View& root, double scale, int width, int height, bool whole) {
    cairo_region_destroy(region_->region);
    region_->region = cairo_region_create();
    next_.clear();
    const PixelBox frame{0, 0, width, height};
    width_ = width;
    Walk walk{*this};
    if (auto* window = dynamic_cast<Window*>(&root)) walk.firstResponder = window->firstResponder();
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, scale, scale);
    walk.view(root, m, true, frame, 0, 0);

    if (whole || first_) add(frame);
    else compare();
    first_ = false;
    std::swap(last_, next_);
    views_.clear(last_.size());
    for (size_t i = 0; i < last_.size(); ++i) views_.put(keyOf(last_[i].view), uint32_t(i));

    cairo_rectangle_int_t clip{0, 0, width, height};
    cairo_region_intersect_rectangle(region_->region, &clip);
    damage_.clear();
    const int n = cairo_region_num_rectangles(region_->region);
    if (n > kMostBoxes) {
        cairo_rectangle_int_t e;
        cairo_region_get_extents(region_->region, &e);
        cairo_region_destroy(region_->region);
        region_->region = cairo_region_create_rectangle(&e);
    }
    for (int i = 0; i < cairo_region_num_rectangles(region_->region); ++i) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(region_->region, i, &r);
        damage_.push_back({r.x, r.y, r.x + r.width, r.y + r.height});
    }
    return damage_;
}

void FrameDamage::compare() {
    // A tree that kept its order has each place where the last record had it; the places are
    // looked up only once one is not.
    matched_.assign(last_.size(), false);
    bool indexed = false;
    for (size_t i = 0; i < next_.size(); ++i) {
        const Record& now = next_[i];
        long at = i < last_.size() && last_[i].place == now.place ? long(i) : -1;
        if (at < 0) {
            if (!indexed) {
                places_.clear(last_.size());
                for (size_t k = 0; k < last_.size(); ++k) places_.put(last_[k].place, uint32_t(k));
                indexed = true;
            }
            at = places_.find(now.place);
        }
        if (at < 0) {
            add(now.extent);
            continue;
        }
        matched_[size_t(at)] = true;
        const Record& before = last_[size_t(at)];
        if (before.state != now.state || before.extent != now.extent) {
            add(before.extent);
            add(now.extent);
        }
    }
    for (size_t k = 0; k < last_.size(); ++k)
        if (!matched_[k]) add(last_[k].extent);
}

const FrameDamage::Record* FrameDamage::recorded(const View& view) const {
    const long at = views_.find(keyOf(&view));
    return at < 0 ? nullptr : &last_[size_t(at)];
}

bool FrameDamage::skips(const View& view) const {
    const Record* r = recorded(view);
    if (!r) return false;
    const PixelBox& b = r->reach;
    if (b.isEmpty()) return true;
    cairo_rectangle_int_t box{b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0};
    return cairo_region_contains_rectangle(region_->region, &box) == CAIRO_REGION_OVERLAP_OUT;
}

bool FrameDamage::reach(const View& view, PixelBox& box) const {
    const Record* r = recorded(view);
    if (!r) return false;
    box = r->reach;
    return true;
}

bool FrameDamage::reaches(const View& view, const PixelBox& box) const {
    const Record* r = recorded(view);
    return !r || !intersect(r->reach, box).isEmpty();
}

}  // namespace ui
