#pragma once

#include "ui/View.h"

#include <optional>
#include <string>

// Layout properties carried by every view and read by the layout containers (Group, HBox,
// VBox). A number that was never set reads as std::nullopt ("not given"); containers read
// each number as a 32-bit float. A view takes part in no layout until `includeInLayout` is
// set to true.
class LayoutElement {
public:
    static std::optional<double> left(const ui::View& v) { return number(v, "left"); }
    static void setLeft(ui::View& v, std::optional<double> n) { setLayoutWithPropertyNameAndValue(v, "left", n); }
    static std::optional<double> right(const ui::View& v) { return number(v, "right"); }
    static void setRight(ui::View& v, std::optional<double> n) { setLayoutWithPropertyNameAndValue(v, "right", n); }
    static std::optional<double> top(const ui::View& v) { return number(v, "top"); }
    static void setTop(ui::View& v, std::optional<double> n) { setLayoutWithPropertyNameAndValue(v, "top", n); }
    static std::optional<double> bottom(const ui::View& v) { return number(v, "bottom"); }
    static void setBottom(ui::View& v, std::optional<double> n) { setLayoutWithPropertyNameAndValue(v, "bottom", n); }
    static std::optional<double> horizontalCenter(const ui::View& v) { return number(v, "horizontalCenter"); }
    static void setHorizontalCenter(ui::View& v, std::optional<double> n) {
        setLayoutWithPropertyNameAndValue(v, "horizontalCenter", n);
    }
    static std::optional<double> verticalCenter(const ui::View& v) { return number(v, "verticalCenter"); }
    static void setVerticalCenter(ui::View& v, std::optional<double> n) {
        setLayoutWithPropertyNameAndValue(v, "verticalCenter", n);
    }
    static std::optional<double> percentWidth(const ui::View& v) { return number(v, "percentWidth"); }
    static void setPercentWidth(ui::View& v, std::optional<double> n) {
        setLayoutWithPropertyNameAndValue(v, "percentWidth", n);
    }
    static std::optional<double> percentHeight(const ui::View& v) { return number(v, "percentHeight"); }
    static void setPercentHeight(ui::View& v, std::optional<double> n) {
        setLayoutWithPropertyNameAndValue(v, "percentHeight", n);
    }

    // False for a view that was never marked.
    static bool includeInLayout(const ui::View& v);
    // Stores and asks the superview for a layout only when the flag changes.
    static void setIncludeInLayout(ui::View& v, bool include);

    // Stores the number under the property's name and asks the superview for a layout when
    // it appears, disappears or changes its float value. Unknown names are ignored.
    static void setLayoutWithPropertyNameAndValue(ui::View& v, const std::string& name, std::optional<double> n);
    // The stored number of a property by name (nullopt when unset or unknown).
    static std::optional<double> number(const ui::View& v, const std::string& name);
    // The number as the containers read it: through a 32-bit float.
    static std::optional<double> floatValue(const ui::View& v, const std::string& name);
    static void setSuperviewNeedsLayout(ui::View& v);

    // Frame shortcuts.
    static double x(const ui::View& v) { return v.frame().x(); }
    static void setX(ui::View& v, double x);
    static double y(const ui::View& v) { return v.frame().y(); }
    static void setY(ui::View& v, double y);
    static double width(const ui::View& v) { return v.frame().width(); }
    static void setWidth(ui::View& v, double w);
    static double height(const ui::View& v) { return v.frame().height(); }
    static void setHeight(ui::View& v, double h);
};
