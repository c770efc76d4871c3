/*
 * Supplies the value types for positions and areas: points, sizes, insets, rectangles and affine
 * transforms, with the arithmetic on them. The operations return new values and leave their
 * operands alone. Rectangles may carry a negative size: the min and max accessors put the edges in
 * order, while isEmpty() counts such a rectangle as empty, and the overlap and union functions
 * follow isEmpty(). applyToRect() joins the two halves by carrying a rectangle's corners through a
 * transform.
 */
#pragma once

#include <algorithm>
#include <cmath>

namespace ui {

// Points, sizes and rectangles in points (double precision), origin top-left, y down.
// Constructors spelled out: clang before 16 has no parenthesised aggregate initialisation,
// and the sanitizer build uses clang.
struct Point {
    double x = 0, y = 0;
    constexpr Point() = default;
    constexpr Point(double x_, double y_) : x(x_), y(y_) {}
    bool operator==(const Point&) const = default;
};

struct Size {
    double width = 0, height = 0;
    constexpr Size() = default;
    constexpr Size(double width_, double height_) : width(width_), height(height_) {}
    bool operator==(const Size&) const = default;
};

struct EdgeInsets {
    double top = 0, left = 0, bottom = 0, right = 0;
    bool operator==(const EdgeInsets&) const = default;
};

struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(double x, double y, double w, double h) : origin{x, y}, size{w, h} {}
    Rect(Point o, Size s) : origin(o), size(s) {}

    double x() const { return origin.x; }
    double y() const { return origin.y; }
    double width() const { return size.width; }
    double height() const { return size.height; }
    // A width of -10 at x 20 gives minX 10 and maxX 20, whereas x() still answers 20.
    double minX() const { return std::min(origin.x, origin.x + size.width); }
    double minY() const { return std::min(origin.y, origin.y + size.height); }
    double maxX() const { return std::max(origin.x, origin.x + size.width); }
    double maxY() const { return std::max(origin.y, origin.y + size.height); }
    double midX() const { return origin.x + size.width / 2; }
    double midY() const { return origin.y + size.height / 2; }
    bool isEmpty() const { return size.width <= 0 || size.height <= 0; }

    // Half-open on the far edges, as hit testing expects.
    bool contains(Point p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
    // The comparisons are strict, so rectangles that only share an edge, such as 0 to 10 and 10 to
    // 20, do not intersect.
    bool intersects(const Rect& r) const {
        return !isEmpty() && !r.isEmpty() && minX() < r.maxX() && r.minX() < maxX() && minY() < r.maxY() &&
               r.minY() < maxY();
    }
    Rect intersection(const Rect& r) const {
        // Without overlap the result is a zero rectangle at the origin, so test it with isEmpty()
        // and do not use its position.
        if (!intersects(r)) return Rect();
        double x0 = std::max(minX(), r.minX()), y0 = std::max(minY(), r.minY());
        double x1 = std::min(maxX(), r.maxX()), y1 = std::min(maxY(), r.maxY());
        return Rect(x0, y0, x1 - x0, y1 - y0);
    }
    // The smallest rectangle holding both; an empty one adds nothing.
    Rect unionWith(const Rect& r) const {
        // When both are empty this one comes back, with its origin and size unchanged.
        if (r.isEmpty()) return *this;
        if (isEmpty()) return r;
        double x0 = std::min(minX(), r.minX()), y0 = std::min(minY(), r.minY());
        double x1 = std::max(maxX(), r.maxX()), y1 = std::max(maxY(), r.maxY());
        return Rect(x0, y0, x1 - x0, y1 - y0);
    }
    Rect offsetBy(double dx, double dy) const { return Rect(origin.x + dx, origin.y + dy, size.width, size.height); }
    Rect insetBy(double dx, double dy) const {
        // Not clamped: a width of 10 inset by 8 becomes -6, which isEmpty() reports. Negative
        // amounts grow the rectangle.
        return Rect(origin.x + dx, origin.y + dy, size.width - 2 * dx, size.height - 2 * dy);
    }
    Rect inset(const EdgeInsets& i) const {
        return Rect(origin.x + i.left, origin.y + i.top, size.width - i.left - i.right,
                    size.height - i.top - i.bottom);
    }
    bool operator==(const Rect&) const = default;
};

// 2-D affine transform: x' = a x + c y + tx, y' = b x + d y + ty.
struct AffineTransform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static AffineTransform identity() { return {}; }
    static AffineTransform translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static AffineTransform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static AffineTransform rotation(double angle) {
        // With y pointing down, a positive angle turns clockwise on screen: a quarter turn takes
        // (1, 0) to (0, 1), which is below the origin.
        double cs = std::cos(angle), sn = std::sin(angle);
        return {cs, sn, -sn, cs, 0, 0};
    }
    // An exact comparison: a rotation by a full circle keeps a rounding error and does not count
    // as identity.
    bool isIdentity() const { return *this == AffineTransform{}; }
    // this applied first, then `then`.
    AffineTransform concat(const AffineTransform& t) const {
        // Order matters. A translation by 10 followed by a scale of 2 takes x 1 to 22; the scale
        // first and then the translation gives 12.
        return {a * t.a + b * t.c,         a * t.b + b * t.d,         c * t.a + d * t.c,
                c * t.b + d * t.d,         tx * t.a + ty * t.c + t.tx, tx * t.b + ty * t.d + t.ty};
    }
    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    AffineTransform inverted() const {
        double det = a * d - b * c;
        // A transform that flattens the plane, such as a scale by 0, has no inverse and comes back
        // unchanged. Otherwise, x' = 2x + 10 (with y scaled by 2 too) inverts to x = 0.5x' - 5.
        if (det == 0) return *this;
        return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
    }
    // The rotation angle (radians) of a rotation-only transform.
    double angle() const { return std::atan2(b, a); }
    bool operator==(const AffineTransform&) const = default;
};

// Bounding box of a rectangle under a transform.
inline Rect applyToRect(const AffineTransform& t, const Rect& r) {
    // A rotation can make any corner the outermost, so all four are needed. A 10 by 20 rectangle
    // turned a quarter gets a box 20 wide and 10 high, up to rounding.
    Point p[4] = {t.apply({r.minX(), r.minY()}), t.apply({r.maxX(), r.minY()}), t.apply({r.minX(), r.maxY()}),
                  t.apply({r.maxX(), r.maxY()})};
    double x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (auto& q : p) {
        x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

}  // namespace ui
