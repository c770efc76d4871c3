#pragma once

#include "ui/View.h"

// The ring progress indicator over a loading picture: a faint full ring and a bright arc from
// three o'clock, clockwise, for the progress; nothing once the progress reaches 1.
class UILoadingView : public ui::View {
public:
    explicit UILoadingView(const ui::Rect& frame);
    std::string typeName() const override { return "UILoadingView"; }

    double progress() const { return progress_; }
    // Redraws only when the value changes.
    void setProgress(double progress);
    // How many redraws were asked for (tests).
    int redrawRequests() const { return redraws_; }
    void drawContent(cairo_t* cr) const override;

private:
    double progress_ = 0;
    int redraws_ = 0;
};
