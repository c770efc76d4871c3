#pragma once

#include "foundation/ObserverToken.h"
#include "ui/Button.h"
#include "ui/TextView.h"
#include "widgets/IMBaseViewController.h"

#include <memory>
#include <optional>
#include <string>

// Told the accepted description (line feeds and carriage returns removed).
class JobQuickPublishSummayDelegate {
public:
    virtual ~JobQuickPublishSummayDelegate() = default;
    virtual void jobQuickPublishWithSummay(const std::string& summary) { (void)summary; }
};

// The job description editor: a text area and a done button. Done refuses an empty text and
// one over 2,000 UTF-16 units (counted before cleaning); otherwise it tells the delegate and
// pops itself. Leaving by the back button tells nobody.
class JobQuickPublishSummayViewController : public IMBaseViewController {
public:
    static constexpr size_t kMaxLength = 2000;

    static std::shared_ptr<JobQuickPublishSummayViewController> initWithSummay(
        const std::optional<std::string>& summary);
    std::string typeName() const override { return "JobQuickPublishSummayViewController"; }

    std::optional<std::string> jobSummary;
    std::shared_ptr<ui::TextView> summayView;
    std::shared_ptr<ui::View> line;
    std::shared_ptr<ui::Button> saveButton;
    std::weak_ptr<JobQuickPublishSummayDelegate> delegate;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // The done button.
    void saveSummay();
    // The text as the delegate receives it.
    static std::string cleanedSummary(const std::string& text);

private:
    void keyboardDidShow(double keyboardHeight);
    void keyboardWillHide();
    void placeFor(double freeHeight);

    double barHeight_ = 64;
    fd::ObserverToken keyboardShow_, keyboardHide_;
};
