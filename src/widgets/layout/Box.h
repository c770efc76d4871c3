#pragma once

#include "ui/View.h"

#include <memory>

class Box;

// Told when a self-sizing box has changed its size.
class BoxDelegate {
public:
    virtual ~BoxDelegate() = default;
    virtual void reSizeWithBox(Box&) {}
};

// Base of the stacking boxes (HBox, VBox): padding, gap, alignment and the self-sizing
// switch. Lays out nothing itself. Each setter asks for a layout only when the value changes.
class Box : public ui::View {
public:
    // Alignment codes shared by both alignment properties.
    enum Align { AlignTop = 0, AlignBottom = 1, AlignLeft = 2, AlignRight = 3, AlignCenter = 4 };

    Box();
    explicit Box(const ui::Rect& frame);
    std::string typeName() const override { return "Box"; }

    bool measureSizes() const { return measureSizes_; }
    void setMeasureSizes(bool v);
    double gap() const { return gap_; }
    void setGap(double v);
    double paddingTop() const { return paddingTop_; }
    void setPaddingTop(double v);
    double paddingBottom() const { return paddingBottom_; }
    void setPaddingBottom(double v);
    double paddingLeft() const { return paddingLeft_; }
    void setPaddingLeft(double v);
    double paddingRight() const { return paddingRight_; }
    void setPaddingRight(double v);
    long verticalAlign() const { return verticalAlign_; }
    void setVerticalAlign(long v);
    long horizontalAlign() const { return horizontalAlign_; }
    void setHorizontalAlign(long v);
    std::weak_ptr<BoxDelegate> boxDelegate() const { return boxDelegate_; }
    void setBoxDelegate(std::weak_ptr<BoxDelegate> d) { boxDelegate_ = std::move(d); }

    // The size the box wants: zero here, the measured content for HBox and VBox.
    virtual ui::Size measureBoxSize() const { return {0, 0}; }

protected:
    // The stacking boxes' layout: without `measureSizes` place the children in the bounds;
    // with it, take the measured size, then tell the delegate and the superview when it changed.
    void layoutStack();
    virtual ui::Size measureStack() const { return {0, 0}; }
    virtual void placeStack(ui::Size) {}

private:
    template <class T>
    void change(T& field, T value);

    bool measureSizes_ = false;
    double gap_ = 0;
    double paddingTop_ = 0, paddingBottom_ = 0, paddingLeft_ = 0, paddingRight_ = 0;
    long verticalAlign_ = AlignTop;
    long horizontalAlign_ = AlignLeft;
    std::weak_ptr<BoxDelegate> boxDelegate_;
};
