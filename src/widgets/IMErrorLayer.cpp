#include "widgets/IMErrorLayer.h"

#include <cmath>

bool IMErrorLayer::needsDisplayForKey(const std::string& key) { return key == kErrorBorderKey; }

std::shared_ptr<ui::Animation> IMErrorLayer::actionForKey(const std::string& key) {
    // The reset to 0 at the end of a flash is immediate: animating it would end in another
    // reset, and so on without end.
    if (key != kErrorBorderKey || errorBorder() == 0) return ui::ShapeLayer::actionForKey(key);
    auto a = std::make_shared<ui::Animation>();  // from the shown value to the new one
    a->duration = 2.0;
    a->curve = ui::AnimationCurve::Linear;
    std::weak_ptr<ui::Layer> weak = weak_from_this();
    a->onStop = [weak](bool finished) {
        if (auto self = std::static_pointer_cast<IMErrorLayer>(weak.lock())) self->animationDidStopFinished(finished);
    };
    return a;
}

void IMErrorLayer::display() {
    double e = presentationFloat(kErrorBorderKey);
    double a = std::sin(M_PI * e);
    ui::Rect b = bounds();
    setPath(ui::Path::roundedRect(ui::Rect(2, 2, b.width() - 4, b.height() - 4), 2));
    setFillColor(ui::Color::whiteColor());
    setStrokeColor(ui::Color::red());
    setLineWidth(2 * a * a);
}

void IMErrorLayer::animationDidStopFinished(bool) { setErrorBorder(0); }
