/*
 * Declares a view that keeps only its style, colour and animation start, leaving the current step
 * to be worked out whenever it is drawn.
 */
#pragma once

#include "ui/View.h"

namespace ui {

enum class ActivityIndicatorStyle { WhiteLarge, White, Gray };

// The spinning wheel. It turns while animating; hidden when stopped unless told otherwise.
class ActivityIndicatorView : public View {
public:
    explicit ActivityIndicatorView(ActivityIndicatorStyle style = ActivityIndicatorStyle::White);
    std::string typeName() const override { return "ActivityIndicatorView"; }

    ActivityIndicatorStyle style() const { return style_; }
    void setStyle(ActivityIndicatorStyle s);
    Color color() const { return color_; }
    // Lasts until the next setStyle, which picks the style's own colour again.
    void setColor(Color c) { color_ = c; }
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool h);
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }

    // Ignores the offered size; the style alone decides.
    Size sizeThatFits(Size) const override;
    void drawContent(cairo_t* cr) const override;
    void addDrawnState(DrawnState& state) const override;

private:
    ActivityIndicatorStyle style_;
    Color color_;
    bool hidesWhenStopped_ = true;
    bool animating_ = false;
    // Clock time of the last start that took effect; read only while animating_ is true.
    double startTime_ = 0;
};

}  // namespace ui
