#pragma once

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/View.h"

#include <memory>
#include <string>

namespace ui {
class NavigationController;
class ViewController;
}  // namespace ui

// One part of a view's frame at a time, the screen that shows a view, and the setters the
// template-driven forms call by name.
class ViewAdditions {
public:
    static double x(const ui::View& v) { return v.frame().x(); }
    static void setX(ui::View& v, double x);
    static double y(const ui::View& v) { return v.frame().y(); }
    static void setY(ui::View& v, double y);
    static double width(const ui::View& v) { return v.frame().width(); }
    static void setWidth(ui::View& v, double w);
    static double height(const ui::View& v) { return v.frame().height(); }
    static void setHeight(ui::View& v, double h);
    static ui::Point origin(const ui::View& v) { return v.frame().origin; }
    static void setOrigin(ui::View& v, ui::Point p);
    static ui::Size size(const ui::View& v) { return v.frame().size; }
    static void setSize(ui::View& v, ui::Size s);
    static double centerX(const ui::View& v) { return v.center().x; }
    static void setCenterX(ui::View& v, double x);
    static double centerY(const ui::View& v) { return v.center().y; }
    static void setCenterY(ui::View& v, double y);
    static double maxX(const ui::View& v) { return v.frame().x() + v.frame().width(); }
    static double maxY(const ui::View& v) { return v.frame().y() + v.frame().height(); }

    // The screen whose view holds this view (nullptr outside any screen).
    static ui::ViewController* viewController(const ui::View& v);
    static ui::NavigationController* navigationController(const ui::View& v);
    static void removeAllSubviews(ui::View& v);
    // A 1 pt line at (0, height - 0.5), as wide as the view.
    static void addFootSeparatorWithColor(ui::View& v, const ui::Color& color);
    // Deep copies (the label's or button's own look and texts; not subviews added to it).
    static std::shared_ptr<ui::Label> copyLabel(const ui::Label& label);
    static std::shared_ptr<ui::Button> copyButton(const ui::Button& button);
    static void setViewWithData(ui::View&, const void*) {}

    // Setters by name from the posting forms: a number in text (a non-number gives 0), and a
    // colour code (a malformed one makes the background clear).
    static void setwidth(ui::View& v, const std::string& text);
    static void setheight(ui::View& v, const std::string& text);
    static void setbgcolor(ui::View& v, const std::string& code);

    // Clips the layer to its bounds with this corner radius.
    static void layerSetCornerRadius(ui::View& v, double radius);
};
