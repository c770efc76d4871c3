#pragma once

#include "ui/Color.h"
#include "ui/View.h"

// A plain dark panel for the bottom of a resume detail.
class JobResumeDetailBottomView : public ui::View {
public:
    explicit JobResumeDetailBottomView(const ui::Rect& frame = {}) : ui::View(frame) {
        setBackgroundColor(ui::Color::rgba(45 / 255.0, 46 / 255.0, 47 / 255.0, 1));
    }
    std::string typeName() const override { return "JobResumeDetailBottomView"; }
};
