/*
 * Folds the visible view tree, depth first, into one running hash, then adds whether the keyboard
 * shows. Since every value is mixed into the hash so far, the order of views counts as well as
 * their content.
 */
#include "scenario/ScreenSignature.h"

#include "ui/Button.h"
#include "ui/Driver.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/ScrollView.h"
#include "ui/Window.h"

#include <cmath>
#include <functional>
#include <string>

namespace scenario {

namespace {

void mix(size_t& h, size_t value) { h ^= value + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); }

// Rounds to quarter points so that tiny differences do not change the hash: 10 and 10.1 both
// become 40, while 10.2 becomes 41.
void mixNumber(size_t& h, double value) { mix(h, std::hash<long long>()(std::llround(value * 4))); }

void mixRect(size_t& h, const ui::Rect& r) {
    mixNumber(h, r.x());
    mixNumber(h, r.y());
    mixNumber(h, r.width());
    mixNumber(h, r.height());
}

void mixView(size_t& h, ui::View& v) {
    // Returning here leaves out the whole subtree, so changes below a hidden or nearly transparent
    // view do not alter the signature.
    if (v.isHidden() || v.alpha() < 0.01) return;
    mix(h, std::hash<std::string>()(v.typeName()));
    mixRect(h, ui::drive::frameInWindow(v));
    mix(h, std::hash<std::string>()(v.displayedText()));
    if (auto* image = dynamic_cast<ui::ImageView*>(&v)) {
        // Pictures are told apart by address, not by pixels: an equal picture in a new object
        // changes the signature.
        mix(h, std::hash<const void*>()(image->currentImage().get()));
    } else if (auto* button = dynamic_cast<ui::Button*>(&v)) {
        mix(h, std::hash<const void*>()(button->currentImage().get()));
        mix(h, std::hash<const void*>()(button->currentBackgroundImage().get()));
    }
    if (auto* scroll = dynamic_cast<ui::ScrollView*>(&v)) {
        mixNumber(h, scroll->contentSize().width);
        mixNumber(h, scroll->contentSize().height);
        const ui::EdgeInsets inset = scroll->contentInset();
        mixRect(h, ui::Rect(inset.left, inset.top, inset.right, inset.bottom));
    }
    mix(h, v.isFirstResponder());
    mix(h, v.subviews().size());
    for (auto& sub : v.subviews()) mixView(h, *sub);
}

}  // namespace

size_t screenSignature(ui::Window& window) {
    size_t h = 0;
    mixView(h, window);
    mix(h, ui::Keyboard::shared().isVisible());
    return h;
}

}  // namespace scenario
