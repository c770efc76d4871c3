#pragma once

#include "ui/Control.h"

namespace ui {

// An on/off switch; a tap flips it and sends ValueChanged.
class Switch : public Control {
public:
    Switch();
    explicit Switch(Point origin);
    std::string typeName() const override { return "Switch"; }
    bool isOn() const { return on_; }
    void setOn(bool on, bool animated = false) { on_ = on; }
    std::optional<Color> onTintColor;
    Size sizeThatFits(Size) const override { return {51, 31}; }
    void touchesEnded(const Touch& t) override;
    void drawContent(cairo_t* cr) const override;
    void addDrawnState(DrawnState& state) const override;

private:
    bool on_ = false;
};

// A value between a minimum and a maximum, set by dragging the thumb along the track.
class Slider : public Control {
public:
    Slider() = default;
    explicit Slider(const Rect& frame) : Control(frame) {}
    std::string typeName() const override { return "Slider"; }
    float value() const { return value_; }
    void setValue(float v, bool animated = false);
    float minimumValue = 0, maximumValue = 1;
    bool continuous = true;
    void touchesBegan(const Touch& t) override;
    void touchesMoved(const Touch& t) override;
    void touchesEnded(const Touch& t) override;
    void drawContent(cairo_t* cr) const override;
    void addDrawnState(DrawnState& state) const override;

private:
    void track(const Touch& t, bool send);
    float value_ = 0;
};

// Dots for the pages of a paged view; a tap on either side moves one page and sends
// ValueChanged.
class PageControl : public Control {
public:
    PageControl() = default;
    explicit PageControl(const Rect& frame) : Control(frame) {}
    std::string typeName() const override { return "PageControl"; }
    int numberOfPages() const { return pages_; }
    void setNumberOfPages(int n);
    int currentPage() const { return current_; }
    void setCurrentPage(int p);
    bool hidesForSinglePage = false;
    Color pageIndicatorTintColor = Color::white(1, 0.3);
    Color currentPageIndicatorTintColor = Color::whiteColor();
    Size sizeForNumberOfPages(int n) const { return {n > 0 ? n * 16.0 - 9 : 0, 37}; }
    void touchesEnded(const Touch& t) override;
    void drawContent(cairo_t* cr) const override;
    void addDrawnState(DrawnState& state) const override;

private:
    int pages_ = 0, current_ = 0;
};

}  // namespace ui
