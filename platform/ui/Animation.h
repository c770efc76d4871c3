#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

// Default is the layer animations' own default timing function (a gentle ease in and out).
enum class AnimationCurve { EaseInOut = 0, EaseIn = 1, EaseOut = 2, Linear = 3, Default = 4 };

// Progress 0..1 through a timing curve (cubic Bézier, as the platform's standard curves).
double applyCurve(AnimationCurve curve, double t);

// An animatable value: 1 number (opacity, custom keys), 2 (position), 4 (bounds, colour),
// 6 (affine transform).
using AnimValue = std::vector<double>;

// A property animation on a layer, run on fd::clock(). Basic animations have two values
// (from, to), key-frame animations several with key times; a group runs its children (each
// with its own key path) over the group's time. Nothing ticks: the shown value is worked out
// from the clock whenever it is read, and one timer ends the animation.
class Animation {
public:
    static std::shared_ptr<Animation> basic(std::string keyPath, AnimValue from, AnimValue to, double duration,
                                            AnimationCurve curve = AnimationCurve::Linear);
    static std::shared_ptr<Animation> keyframes(std::string keyPath, std::vector<AnimValue> values,
                                                std::vector<double> keyTimes, double duration,
                                                AnimationCurve curve = AnimationCurve::Linear);
    static std::shared_ptr<Animation> group(std::vector<std::shared_ptr<Animation>> children, double duration);

    std::string keyPath;                 // empty for a group
    std::vector<AnimValue> values;       // at least two for a property animation
    std::vector<double> keyTimes;        // same count as values, 0..1, ascending
    std::vector<std::shared_ptr<Animation>> children;
    double duration = 0.25;
    double beginTime = 0;                // clock time; 0 = when added (plus delay)
    double delay = 0;
    AnimationCurve curve = AnimationCurve::Linear;
    bool removedOnCompletion = true;
    bool fillForwards = false;           // keep the end value after the end (when not removed)
    bool fillBackwards = false;          // show the first value before the begin time
    // Called once: finished = true at the end, false when removed or replaced first.
    std::function<void(bool finished)> onStop;
    // The view animation block that made it, if any (only compared, never read through).
    const void* block = nullptr;

    // Value at local progress p (0..1, before the curve).
    AnimValue valueAtProgress(double p) const;
    double endTime() const { return beginTime + duration; }
};

}  // namespace ui
