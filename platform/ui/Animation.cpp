/*
 * Builds animations and works out the value they show at a given progress. The factories fill in a
 * new shared Animation directly. valueAtProgress sends the raw progress through the timing curve,
 * finds the pair of key frames around the result and blends them linearly, component by component.
 * The curve therefore bends the whole animation once, not each segment.
 */
#include "ui/Animation.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {
// y of the cubic Bézier (0,0) (x1,y1) (x2,y2) (1,1) at x = t.
double bezier(double x1, double y1, double x2, double y2, double t) {
    // One coordinate at parameter s; the end points are fixed at 0 and 1, so only the inner two
    // control values are passed.
    auto coord = [](double p1, double p2, double s) {
        double u = 1 - s;
        return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
    };
    // Bisection for the s whose x is t. It needs x to rise with s, which holds while x1 and x2 lie
    // in 0..1, as they do for the curves below.
    double lo = 0, hi = 1, s = t;
    for (int i = 0; i < 60; ++i) {
        s = (lo + hi) / 2;
        if (coord(x1, x2, s) < t) lo = s; else hi = s;
    }
    return coord(y1, y2, s);
}
}  // namespace

double applyCurve(AnimationCurve curve, double t) {
    // The ends exactly: the search below stops a hair inside them, which left a view fading in
    // from nothing drawn (through a group of its whole size) at an opacity of 2e-36.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (curve) {
    case AnimationCurve::EaseInOut: return bezier(0.42, 0, 0.58, 1, t);
    case AnimationCurve::EaseIn: return bezier(0.42, 0, 1, 1, t);
    case AnimationCurve::EaseOut: return bezier(0, 0, 0.58, 1, t);
    case AnimationCurve::Default: return bezier(0.25, 0.1, 0.25, 1, t);
    case AnimationCurve::Linear: break;
    }
    return t;
}

std::shared_ptr<Animation> Animation::basic(std::string keyPath, AnimValue from, AnimValue to, double duration,
                                            AnimationCurve curve) {
    auto a = std::make_shared<Animation>();
    a->keyPath = std::move(keyPath);
    a->values = {std::move(from), std::move(to)};
    a->keyTimes = {0, 1};
    a->duration = duration;
    a->curve = curve;
    return a;
}

std::shared_ptr<Animation> Animation::keyframes(std::string keyPath, std::vector<AnimValue> values,
                                                std::vector<double> keyTimes, double duration, AnimationCurve curve) {
    auto a = std::make_shared<Animation>();
    a->keyPath = std::move(keyPath);
    if (keyTimes.size() != values.size()) {
        // Without usable key times the values are spread evenly.
        keyTimes.clear();
        // Four values get 0, 1/3, 2/3 and 1; a single value gets 0, which avoids dividing by zero.
        for (size_t i = 0; i < values.size(); ++i) keyTimes.push_back(values.size() > 1 ? double(i) / (values.size() - 1) : 0);
    }
    a->values = std::move(values);
    a->keyTimes = std::move(keyTimes);
    a->duration = duration;
    a->curve = curve;
    return a;
}

std::shared_ptr<Animation> Animation::group(std::vector<std::shared_ptr<Animation>> children, double duration) {
    auto a = std::make_shared<Animation>();
    a->children = std::move(children);
    a->duration = duration;
    return a;
}

AnimValue Animation::valueAtProgress(double p) const {
    if (values.empty()) return {};
    if (values.size() == 1) return values[0];
    double t = applyCurve(curve, p);
    // Stops at the last segment at the latest. With key times 0, 0.5, 1 and t = 0.7, i ends at 2
    // and f is 0.4.
    size_t i = 1;
    while (i + 1 < keyTimes.size() && keyTimes[i] < t) ++i;
    double t0 = keyTimes[i - 1], t1 = keyTimes[i];
    // Two equal key times would divide by zero, so such a segment counts as finished and the later
    // value shows.
    double f = t1 > t0 ? std::clamp((t - t0) / (t1 - t0), 0.0, 1.0) : 1.0;
    const AnimValue& a = values[i - 1];
    const AnimValue& b = values[i];
    // Values of unequal length are blended as if the shorter one were padded with zeros.
    AnimValue out(std::max(a.size(), b.size()));
    for (size_t k = 0; k < out.size(); ++k) {
        double va = k < a.size() ? a[k] : 0, vb = k < b.size() ? b[k] : 0;
        out[k] = va + (vb - va) * f;
    }
    return out;
}

}  // namespace ui
