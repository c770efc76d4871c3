#pragma once

#include "ui/Geometry.h"

#include <memory>
#include <utility>
#include <vector>

namespace ui {

class View;

// One finger on the screen, in window coordinates.
struct Touch {
    Point location;       // now
    Point startLocation;  // where it went down
    View* view = nullptr; // the view it went down in
    double timestamp = 0; // clock time of the last change

    // Location in `v`'s coordinates (window coordinates for nullptr).
    Point locationIn(const View* v) const;
};

// An object in the chain that touches and editing travel along: a view, then its view
// controller (for a controller's root view), then the superview, up to the window.
class Responder {
public:
    virtual ~Responder() = default;
    virtual Responder* nextResponder() const { return nullptr; }

    // Unhandled touches travel up the chain.
    virtual void touchesBegan(const Touch& t) { if (auto* n = nextResponder()) n->touchesBegan(t); }
    virtual void touchesMoved(const Touch& t) { if (auto* n = nextResponder()) n->touchesMoved(t); }
    virtual void touchesEnded(const Touch& t) { if (auto* n = nextResponder()) n->touchesEnded(t); }
    virtual void touchesCancelled(const Touch& t) { if (auto* n = nextResponder()) n->touchesCancelled(t); }

    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool becomeFirstResponder() { return false; }
    virtual bool resignFirstResponder() { return true; }
    virtual bool isFirstResponder() const { return false; }

    // Values other code attaches to a view or controller under keys of its own (the address
    // of a static object), kept as long as the object; an absent key reads as nullptr.
    std::shared_ptr<void> associatedObject(const void* key) const {
        for (const auto& [k, v] : associated_)
            if (k == key) return v;
        return nullptr;
    }
    void setAssociatedObject(const void* key, std::shared_ptr<void> value) {
        for (auto it = associated_.begin(); it != associated_.end(); ++it) {
            if (it->first != key) continue;
            if (value) it->second = std::move(value);
            else associated_.erase(it);
            return;
        }
        if (value) associated_.emplace_back(key, std::move(value));
    }

private:
    std::vector<std::pair<const void*, std::shared_ptr<void>>> associated_;
};

}  // namespace ui
