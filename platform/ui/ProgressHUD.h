#pragma once

#include "ui/Font.h"
#include "ui/View.h"

#include <functional>
#include <memory>

namespace fd { class Timer; }

namespace ui {

class ActivityIndicatorView;
class Label;

enum class HUDMode { Indeterminate, CustomView, Text };

// A box in the middle of a view with a spinner or a custom view above a label and a details
// label. It shows and hides by fading (0.3 s); a timed hide keeps the HUD alive until it
// fires, so its completion still runs after the HUD was taken off the screen.
class ProgressHUD : public View {
public:
    static constexpr double kFadeDuration = 0.3;

    explicit ProgressHUD(const Rect& frame);
    ~ProgressHUD() override;
    std::string typeName() const override { return "ProgressHUD"; }

    HUDMode mode() const { return mode_; }
    void setMode(HUDMode m);
    std::shared_ptr<View> customView() const { return custom_; }
    void setCustomView(std::shared_ptr<View> v);
    const std::string& labelText() const;
    void setLabelText(std::string t);
    const std::string& detailsLabelText() const;
    void setDetailsLabelText(std::string t);
    Font labelFont() const;
    void setLabelFont(Font f);
    Font detailsLabelFont() const;
    void setDetailsLabelFont(Font f);
    Label& label() const { return *label_; }
    Label& detailsLabel() const { return *details_; }

    // The box's colour (black at 0.8 by default).
    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }
    // The colour of both texts.
    Color labelColor() const { return labelColor_; }
    void setLabelColor(Color c);
    bool dimBackground = false;
    // Space between the box's edge and its content.
    double margin = 20;
    // Space kept free between the box and each side of the HUD; the widest text line is the
    // HUD's width less twice the margin and twice the outer margin.
    double outerMargin = 20;
    double cornerRadius = 10;
    // Runs once, when a hide has finished.
    std::function<void()> completionBlock;

    void show(bool animated);
    void hide(bool animated);
    void hide(bool animated, double delay);
    bool isShowing() const { return showing_; }
    // A timed hide is pending: a hint that goes by itself, not a loading view that stays until told.
    bool hidesByItself() const { return hideTimer_ != nullptr; }
    // The box, in the HUD's coordinates.
    Rect boxFrame() const { return box_; }
    double maxTextWidth() const;

    void layoutSubviews() override;
    void drawContent(cairo_t* cr) const override;
    void addDrawnState(DrawnState& state) const override;

private:
    void done();
    HUDMode mode_ = HUDMode::Indeterminate;
    std::shared_ptr<View> custom_;
    std::shared_ptr<ActivityIndicatorView> spinner_;
    std::shared_ptr<Label> label_, details_;
    Color color_ = Color::white(0, 0.8);
    Color labelColor_ = Color::whiteColor();
    Rect box_;
    bool showing_ = false;
    bool finished_ = false;
    std::shared_ptr<fd::Timer> hideTimer_;
};

}  // namespace ui
