/*
 * Keeps the enabled, selected and highlighted flags and turns a touch sequence into control
 * events. A touch that begins on an enabled control starts tracking; moves, ends and cancels are
 * ignored without it. Flag changes reach subclasses through stateDidChange(), and events reach the
 * registered actions through sendActionsForControlEvents().
 */
#include "ui/Control.h"

#include "ui/DrawnState.h"

#include <algorithm>

namespace ui {

void Control::setEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    // Cleared directly, not through setHighlighted(), so that a single stateDidChange() covers
    // both changes.
    if (!e) highlighted_ = false;
    stateDidChange();
}

void Control::setSelected(bool s) {
    if (selected_ == s) return;
    selected_ = s;
    stateDidChange();
}

void Control::setHighlighted(bool h) {
    if (highlighted_ == h) return;
    highlighted_ = h;
    stateDidChange();
}

// Flags combine as bits: highlighted and selected gives 1 | 4 = 5.
unsigned Control::state() const {
    unsigned s = StateNormal;
    if (highlighted_) s |= StateHighlighted;
    if (!enabled_) s |= StateDisabled;
    if (selected_) s |= StateSelected;
    return s;
}

void Control::addTarget(const void* target, Action action, unsigned events) {
    // Calling an empty std::function would throw, so one is never stored.
    if (!action || events == 0) return;
    actions_.push_back({target, std::move(action), events});
}

void Control::removeTarget(const void* target, unsigned events) {
    // Only the given bits are cleared; a registration goes once it has no events left.
    for (auto& r : actions_)
        if (r.target == target) r.events &= ~events;
    actions_.erase(std::remove_if(actions_.begin(), actions_.end(), [](auto& r) { return r.events == 0; }),
                   actions_.end());
}

void Control::sendActionsForControlEvents(unsigned events) {
    auto self = weak_from_this().lock();  // an action may remove this control
    // Iterates over a copy, since an action may add or remove targets. Such a change counts from
    // the next send.
    auto regs = actions_;
    for (auto& r : regs)
        if (r.events & events) r.action(*this);
}

size_t Control::actionCount(unsigned events) const {
    return size_t(std::count_if(actions_.begin(), actions_.end(), [&](auto& r) { return (r.events & events) != 0; }));
}

bool Control::touchInside(const Touch& t) const {
    // Generous bounds, as fingers are: 70 points around the control still count as inside.
    return bounds().insetBy(-70, -70).contains(t.locationIn(this));
}

void Control::touchesBegan(const Touch& t) {
    if (!enabled_) return;
    tracking_ = true;
    setHighlighted(true);
    sendActionsForControlEvents(TouchDown);
}

void Control::touchesMoved(const Touch& t) {
    if (!tracking_) return;
    bool inside = touchInside(t);
    setHighlighted(inside);
    sendActionsForControlEvents(inside ? TouchDragInside : TouchDragOutside);
}

void Control::touchesEnded(const Touch& t) {
    if (!tracking_) return;
    // Tracking and highlight end before the event goes out, so actions see the control at rest.
    tracking_ = false;
    setHighlighted(false);
    sendActionsForControlEvents(touchInside(t) ? TouchUpInside : TouchUpOutside);
}

void Control::touchesCancelled(const Touch& t) {
    if (!tracking_) return;
    tracking_ = false;
    setHighlighted(false);
    sendActionsForControlEvents(TouchCancel);
}

void Control::addDrawnState(DrawnState& s) const {
    View::addDrawnState(s);
    s.add(enabled_), s.add(selected_), s.add(highlighted_);
}

}  // namespace ui
