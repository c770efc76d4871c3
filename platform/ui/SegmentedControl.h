#pragma once

#include "ui/BarButtonItem.h"
#include "ui/Control.h"

#include <string>
#include <vector>

namespace ui {

// The system segmented control: titled segments side by side, one selected. A tap on a
// segment selects it and sends value-changed; setting the selection in code sends nothing.
class SegmentedControl : public Control {
public:
    static constexpr int kNoSegment = -1;
    SegmentedControl() = default;
    explicit SegmentedControl(const Rect& frame) : Control(frame) {}
    std::string typeName() const override { return "SegmentedControl"; }

    int numberOfSegments() const { return int(titles_.size()); }
    void insertSegmentWithTitle(const std::string& title, int index, bool animated);
    std::string titleForSegmentAtIndex(int index) const;
    int selectedSegmentIndex() const { return selected_; }
    void setSelectedSegmentIndex(int index);
    int segmentedControlStyle = 0;
    BarTextAttributes normalTitleAttributes;
    void setTitleTextAttributes(BarTextAttributes attributes, unsigned state);

    void touchesEnded(const Touch& t) override;
    void drawContent(cairo_t* cr) const override;
    void addDrawnState(DrawnState& state) const override;

private:
    std::vector<std::string> titles_;
    int selected_ = kNoSegment;
};

}  // namespace ui
