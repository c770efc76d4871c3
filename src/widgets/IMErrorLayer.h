#pragma once

#include "ui/Layer.h"

// A layer that flashes a red rounded border: setting errorBorder to 1 runs it from the shown
// value to 1 over 2 s (the border swelling to 2 pt half way and fading again), after which
// the value returns to 0 and no border is shown.
class IMErrorLayer : public ui::ShapeLayer {
public:
    static constexpr const char* kErrorBorderKey = "errorBorder";

    float errorBorder() const { return float(floatValue(kErrorBorderKey)); }
    void setErrorBorder(float value) { setFloatValue(kErrorBorderKey, value); }

    static bool needsDisplayForKey(const std::string& key);
    std::shared_ptr<ui::Animation> actionForKey(const std::string& key) override;
    void display() override;
    void animationDidStopFinished(bool finished);
};
