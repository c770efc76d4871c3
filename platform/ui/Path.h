#pragma once

#include "ui/Geometry.h"

#include <vector>

typedef struct _cairo cairo_t;

namespace ui {

class DrawnState;

// A vector outline: lines, arcs and closed figures, replayed onto a cairo context.
class Path {
public:
    static Path rect(const Rect& r);
    static Path roundedRect(const Rect& r, double radius);
    static Path oval(const Rect& r);

    void moveTo(Point p);
    void lineTo(Point p);
    // An arc tangent to the lines current->p1 and p1->p2 (as drawing APIs' arcTo).
    void arcTo(Point p1, Point p2, double radius);
    void close();

    bool isEmpty() const { return ops_.empty(); }
    Rect boundingBox() const;
    void apply(cairo_t* cr) const;
    void addDrawnState(DrawnState& state) const;

private:
    enum class Op { Move, Line, ArcTo, Close, Oval };
    struct Item {
        Op op;
        Point a, b;
        double r = 0;
    };
    std::vector<Item> ops_;
};

}  // namespace ui
