#pragma once

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/View.h"

#include <memory>
#include <string>

class IMPublishAlertViewDelegate {
public:
    virtual ~IMPublishAlertViewDelegate() = default;
    virtual void alertViewOnCancel() {}
};

// A drawn panel with a prompt, a progress bar and a cancel button.
class IMPublishAlertView : public ui::View {
public:
    static std::shared_ptr<IMPublishAlertView> initWithFrame(const ui::Rect& frame);
    using ui::View::View;
    std::string typeName() const override { return "IMPublishAlertView"; }

    std::weak_ptr<IMPublishAlertViewDelegate> delegate;
    double progress = 0;
    std::string text;
    std::shared_ptr<ui::Label> promptLabel;
    std::shared_ptr<ui::Button> cancelButton;

    void setText(const std::string& prompt);
    void setProgress(double value) { progress = value; }
    // The bar's end point for the current progress.
    double barEndX() const { return (bounds().width() - 40) * progress + 20; }

    void layoutSubviews() override;
    void drawContent(cairo_t* cr) const override;
    void addDrawnState(ui::DrawnState& state) const override;
};
