#pragma once

#include "ui/Button.h"
#include "ui/SegmentedControl.h"
#include "ui/View.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class JobSegmentDelegate {
public:
    virtual ~JobSegmentDelegate() = default;
    virtual void jobSegmentSelectIndexTitle(int index, const std::string& title) {}
};

// A row of equal text buttons with dividers; the selected title in the highlight colour and,
// when asked, a short bar sliding under it. Segments switch on touch-down.
class JobSegmentCustomView : public ui::View {
public:
    static constexpr int kTagBase = 100;
    static std::shared_ptr<JobSegmentCustomView> initWithSegmentArrayFrame(std::vector<std::string> titles,
                                                                            const ui::Rect& frame);
    static std::shared_ptr<JobSegmentCustomView> initWithSegmentArrayFrameNormalColorHightLightColorSegmentFont(
        std::vector<std::string> titles, const ui::Rect& frame, std::optional<ui::Color> normal,
        std::optional<ui::Color> highlight, std::optional<ui::Font> font);
    JobSegmentCustomView() = default;
    std::string typeName() const override { return "JobSegmentCustomView"; }

    std::vector<std::string> segmentArray;
    ui::Color segmentNormalColor;
    ui::Color segmentHighLightColor;
    ui::Font segmentFont;
    unsigned segmentBottomViewSpace = 2;

    void setSelectIndex(int index);
    // Stores the delegate and selects the first segment, so it hears of segment 0 at once.
    void setDelegate(std::weak_ptr<JobSegmentDelegate> delegate);
    bool isShowSpace() const { return isShowSpace_; }
    void setIsShowSpace(bool show);
    bool isShowLine() const { return isShowLine_; }
    void setIsShowLine(bool show);
    void buttonClick(ui::Button& button);
    // A frame of another size (a bar's title view kept clear of its buttons) lays the segments
    // out again across it.
    void layoutSubviews() override;

    ui::View* indicator() const { return indicator_.get(); }
    ui::View* bottomLine() const { return line_.get(); }
    ui::Button* buttonAt(int index) const;

private:
    void build(const ui::Rect& frame);
    // The segments across the view's size, the indicator under the chosen one.
    void placeSegments();
    ui::Rect indicatorFrame(int index, double height) const;
    std::weak_ptr<JobSegmentDelegate> delegate_;
    bool isShowSpace_ = false, isShowLine_ = false;
    double mainWidth_ = 0, mainHeight_ = 0, indicatorWidth_ = 0;
    std::shared_ptr<ui::View> indicator_, line_;
    std::vector<std::shared_ptr<ui::View>> dividers_;
    int selected_ = 0;
};

class segmentCtrSelect {
public:
    virtual ~segmentCtrSelect() = default;
    virtual void segmentCtrSelectIndex(int index) {}
};

// The system segmented control in the app's orange style; only the user's changes reach the
// delegate.
class IMSegmentController : public ui::SegmentedControl {
public:
    static std::shared_ptr<IMSegmentController> initWithFrameSegmentTitle(const ui::Rect& frame,
                                                                          const std::vector<std::string>& titles);
    explicit IMSegmentController(const ui::Rect& frame) : ui::SegmentedControl(frame) {}
    std::string typeName() const override { return "IMSegmentController"; }
    void addSegmentTitle(const std::vector<std::string>& titles);
    void segClick();
    std::weak_ptr<segmentCtrSelect> delegate;
};
