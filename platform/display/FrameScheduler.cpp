/*
 * Hashes what the visible view tree presents, compares the result with the previous hash, and
 * combines that with input, a forced flag and elapsed time to decide whether a frame is due.
 * shouldRender consumes the forced flag and stores the new signature, so each call changes what
 * the next one compares with. The times of the last frames move in markRendered instead, so a true
 * answer alone does not restart the interval.
 */
#include "display/FrameScheduler.h"

#include "ui/Control.h"
#include "ui/DrawnState.h"
#include "ui/ImageView.h"
#include "ui/Layer.h"
#include "ui/View.h"
#include "ui/Window.h"

#include <cstring>
#include <string>

namespace display {

namespace {

using Hash = ui::DrawnState;

void addView(Hash& h, ui::View& v) {
    const ui::Layer& layer = v.layer();
    h.add(static_cast<const void*>(&v));
    h.add(v.isHidden());
    // A hidden view adds just its identity and flag, so changes beneath it ask for no frame until
    // it is shown.
    if (v.isHidden()) return;
    ui::Rect f = layer.presentationFrame();
    h.add(f.x()), h.add(f.y()), h.add(f.width()), h.add(f.height());
    ui::Rect b = layer.presentationBounds();
    h.add(b.x()), h.add(b.y());
    h.add(layer.presentationOpacity());
    ui::AffineTransform t = layer.presentationTransform();
    h.add(t.a), h.add(t.b), h.add(t.c), h.add(t.d), h.add(t.tx), h.add(t.ty);
    if (auto c = layer.presentationBackgroundColor()) h.add(c->r), h.add(c->g), h.add(c->b), h.add(c->a);
    h.add(layer.cornerRadius());
    h.add(layer.borderWidth());
    v.addDisplayedText(h);
    if (auto* control = dynamic_cast<ui::Control*>(&v)) {
        h.add(control->isEnabled()), h.add(control->isSelected()), h.add(control->isHighlighted());
    }
    if (auto* image = dynamic_cast<ui::ImageView*>(&v)) {
        h.add(static_cast<const void*>(image->image().get()));
        h.add(image->isHighlighted());
    }
    h.add(v.subviews().size());
    for (auto& s : v.subviews()) addView(h, *s);
}

bool layerAnimating(const ui::Layer& layer, double now) {
    for (const auto& key : layer.animationKeys())
        if (auto a = layer.animationForKey(key); a && now < a->endTime()) return true;
    for (const auto& sub : layer.sublayers())
        if (layerAnimating(*sub, now)) return true;
    return false;
}

}  // namespace

uint64_t FrameScheduler::signature(ui::View& root) {
    Hash h;
    // Moving the focus changes the signature even when no view property differs.
    if (auto* w = dynamic_cast<ui::Window*>(&root)) h.add(static_cast<const void*>(w->firstResponder()));
    addView(h, root);
    return h.value();
}

bool FrameScheduler::animating(ui::View& root, double now) {
    if (layerAnimating(root.layer(), now)) return true;
    for (auto& s : root.subviews())
        if (!s->isHidden() && animating(*s, now)) return true;
    return false;
}

bool FrameScheduler::shouldRender(ui::View* root, double now, bool inputSeen) {
    bool render = forced_ || inputSeen || now - lastRender_ >= safetyInterval_ || wholeDue(now);
    if (root) {
        uint64_t sig = signature(*root);
        if (sig != lastSignature_) render = true;
        // Stored even when a frame is already due; otherwise the next call would see the same
        // change again and ask for a second frame.
        lastSignature_ = sig;
        // The animation walk is skipped when a frame is already due.
        if (!render && animating(*root, now)) render = true;
    }
    forced_ = false;
    return render;
}

}  // namespace display
