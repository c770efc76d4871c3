/*
 * Stores layout numbers and the include flag on the views themselves as associated objects.
 * Setters compare with the stored value first, and only a real change is written and passed on to
 * the superview as a layout request.
 */
#include "widgets/layout/LayoutElement.h"

#include "base/screen/ViewAdditions.h"

#include <array>

namespace {

// One key per property; the key is the address of its slot here.
const std::array<const char*, 8> kNames = {"left",           "right",          "top",          "bottom",
                                           "horizontalCenter", "verticalCenter", "percentWidth", "percentHeight"};
const char kIncludeKey = 0;

// Returns the address of the matching array slot, not of the caller's string, so equal names
// always reach the same entry.
const void* keyFor(const std::string& name) {
    for (const auto& n : kNames)
        if (name == n) return &n;
    return nullptr;
}

}  // namespace

std::optional<double> LayoutElement::number(const ui::View& v, const std::string& name) {
    const void* key = keyFor(name);
    if (!key) return std::nullopt;
    // The cast is unchecked, so nothing but a double may be stored under these keys.
    auto stored = std::static_pointer_cast<double>(v.associatedObject(key));
    if (!stored) return std::nullopt;
    return *stored;
}

std::optional<double> LayoutElement::floatValue(const ui::View& v, const std::string& name) {
    auto n = number(v, name);
    if (!n) return std::nullopt;
    return static_cast<double>(static_cast<float>(*n));
}

void LayoutElement::setLayoutWithPropertyNameAndValue(ui::View& v, const std::string& name, std::optional<double> n) {
    const void* key = keyFor(name);
    if (!key) return;
    auto old = number(v, name);
    // Going from unset to 0 is a change. Two doubles that round to the same float are not, and the
    // older double then stays stored.
    bool changed = old.has_value() != n.has_value() ||
                   (old && n && static_cast<float>(*old) != static_cast<float>(*n));
    if (!changed) return;
    // A null entry makes number() report the property as not given.
    v.setAssociatedObject(key, n ? std::make_shared<double>(*n) : nullptr);
    setSuperviewNeedsLayout(v);
}

bool LayoutElement::includeInLayout(const ui::View& v) {
    auto stored = std::static_pointer_cast<bool>(v.associatedObject(&kIncludeKey));
    return stored && *stored;
}

void LayoutElement::setIncludeInLayout(ui::View& v, bool include) {
    // An unmarked view already reads as false, so setting false on it stores nothing.
    if (includeInLayout(v) == include) return;
    v.setAssociatedObject(&kIncludeKey, std::make_shared<bool>(include));
    setSuperviewNeedsLayout(v);
}

void LayoutElement::setSuperviewNeedsLayout(ui::View& v) {
    if (ui::View* s = v.superview()) s->setNeedsLayout();
}

void LayoutElement::setX(ui::View& v, double x) { ViewAdditions::setX(v, x); }
void LayoutElement::setY(ui::View& v, double y) { ViewAdditions::setY(v, y); }
void LayoutElement::setWidth(ui::View& v, double w) { ViewAdditions::setWidth(v, w); }
void LayoutElement::setHeight(ui::View& v, double h) { ViewAdditions::setHeight(v, h); }
