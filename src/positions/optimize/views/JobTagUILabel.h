#pragma once

#include "ui/Label.h"

// A label that can carry a red dot (7 x 7) at its top right corner.
class JobTagUILabel : public ui::Label {
public:
    static constexpr double kTagSize = 7;

    using ui::Label::Label;
    std::string typeName() const override { return "JobTagUILabel"; }

    bool showTag() const { return showTag_; }
    void setShowTag(bool show) { showTag_ = show; }

    void drawContent(cairo_t* cr) const override;
    void addDrawnState(ui::DrawnState& state) const override;

private:
    bool showTag_ = false;
};
