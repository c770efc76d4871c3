/*
 * Records drawing steps in ops_ and replays them on a cairo context. The building methods only
 * append, so order matters: an arc starts from wherever the steps before it ended. apply adds the
 * steps to the context's current path and leaves filling or stroking to the caller, while
 * boundingBox works from the recorded points alone, without cairo.
 */
#include "ui/Path.h"

#include "ui/DrawnState.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace ui {

Path Path::rect(const Rect& r) { return roundedRect(r, 0); }

Path Path::roundedRect(const Rect& r, double radius) {
    Path p;
    // Held to half the shorter side, so 50 on a 100 by 40 rect becomes 20. apply does not shorten
    // a radius to fit its sides. At 0 each arc turns into a plain line to its corner, which is how
    // rect works.
    radius = std::max(0.0, std::min({radius, r.width() / 2, r.height() / 2}));
    p.moveTo({r.minX() + radius, r.minY()});
    p.arcTo({r.maxX(), r.minY()}, {r.maxX(), r.maxY()}, radius);
    p.arcTo({r.maxX(), r.maxY()}, {r.minX(), r.maxY()}, radius);
    p.arcTo({r.minX(), r.maxY()}, {r.minX(), r.minY()}, radius);
    p.arcTo({r.minX(), r.minY()}, {r.maxX(), r.minY()}, radius);
    p.close();
    return p;
}

Path Path::oval(const Rect& r) {
    Path p;
    // Here the second point holds the size, not a position; boundingBox and apply both rely on
    // that.
    p.ops_.push_back({Op::Oval, r.origin, {r.width(), r.height()}, 0});
    return p;
}

void Path::moveTo(Point p) { ops_.push_back({Op::Move, p, {}, 0}); }
void Path::lineTo(Point p) { ops_.push_back({Op::Line, p, {}, 0}); }
void Path::arcTo(Point p1, Point p2, double radius) { ops_.push_back({Op::ArcTo, p1, p2, radius}); }
void Path::close() { ops_.push_back({Op::Close, {}, {}, 0}); }

Rect Path::boundingBox() const {
    bool any = false;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    auto add = [&](Point p) {
        // The first point starts the box, so a path away from the origin does not stretch to it.
        // With no points the box is all zeros.
        if (!any) x0 = x1 = p.x, y0 = y1 = p.y, any = true;
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    };
    for (const auto& it : ops_) {
        if (it.op == Op::Oval) add(it.a), add({it.a.x + it.b.x, it.a.y + it.b.y});
        else if (it.op != Op::Close) add(it.a);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

void Path::addDrawnState(DrawnState& s) const {
    s.add(ops_.size());
    for (const auto& it : ops_) s.add(int(it.op)), s.add(it.a.x), s.add(it.a.y), s.add(it.b.x), s.add(it.b.y), s.add(it.r);
}

void Path::apply(cairo_t* cr) const {
    for (const auto& it : ops_) {
        switch (it.op) {
        case Op::Move: cairo_move_to(cr, it.a.x, it.a.y); break;
        case Op::Line: cairo_line_to(cr, it.a.x, it.a.y); break;
        case Op::Close: cairo_close_path(cr); break;
        case Op::Oval:
            // A unit circle scaled to the oval: 80 by 40 at (10, 10) gets centre (50, 30) and
            // scales 40 and 20. The floor of 1e-9 avoids a zero scale, which cairo rejects, and
            // the new sub-path avoids a line from the previous point.
            cairo_save(cr);
            cairo_translate(cr, it.a.x + it.b.x / 2, it.a.y + it.b.y / 2);
            cairo_scale(cr, std::max(it.b.x, 1e-9) / 2, std::max(it.b.y, 1e-9) / 2);
            cairo_new_sub_path(cr);
            cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
            cairo_restore(cr);
            break;
        case Op::ArcTo: {
            double x0, y0;
            if (!cairo_has_current_point(cr)) cairo_move_to(cr, it.a.x, it.a.y);
            cairo_get_current_point(cr, &x0, &y0);
            Point p0{x0, y0}, p1 = it.a, p2 = it.b;
            double r = it.r;
            double ax = p0.x - p1.x, ay = p0.y - p1.y, bx = p2.x - p1.x, by = p2.y - p1.y;
            double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
            if (r <= 0 || la == 0 || lb == 0) {
                cairo_line_to(cr, p1.x, p1.y);
                break;
            }
            ax /= la, ay /= la, bx /= lb, by /= lb;
            double cosT = ax * bx + ay * by;
            // Rounding can push the cosine just past 1, where acos gives NaN.
            double theta = std::acos(std::clamp(cosT, -1.0, 1.0));
            // When the two sides lie on one line there is no corner to round, and the divisions
            // below would break down.
            if (std::sin(theta) < 1e-9) {
                cairo_line_to(cr, p1.x, p1.y);
                break;
            }
            // Distance from the corner to where the circle touches each side. From (20, 0) round
            // (100, 0) toward (100, 40) with radius 20 it is 20: the arc runs from (80, 0) to
            // (100, 20) about (80, 20).
            double dist = r / std::tan(theta / 2);
            Point t1{p1.x + ax * dist, p1.y + ay * dist}, t2{p1.x + bx * dist, p1.y + by * dist};
            double bisx = ax + bx, bisy = ay + by, lbis = std::hypot(bisx, bisy);
            double cd = r / std::sin(theta / 2);
            Point c{p1.x + bisx / lbis * cd, p1.y + bisy / lbis * cd};
            double a1 = std::atan2(t1.y - c.y, t1.x - c.x), a2 = std::atan2(t2.y - c.y, t2.x - c.x);
            cairo_line_to(cr, t1.x, t1.y);
            // The sign tells which way the corner turns, and so which direction gives the short
            // arc. In the example it is -1, so the angle rises from -90 to 0 degrees.
            double cross = ax * by - ay * bx;
            if (cross < 0) cairo_arc(cr, c.x, c.y, r, a1, a2);
            else cairo_arc_negative(cr, c.x, c.y, r, a1, a2);
            break;
        }
        }
    }
}

}  // namespace ui
