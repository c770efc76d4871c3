#pragma once

#include "foundation/ObserverToken.h"
#include "ui/Button.h"
#include "ui/IndexPath.h"
#include "ui/TextView.h"
#include "widgets/IMBaseViewController.h"

#include <memory>
#include <optional>
#include <string>

// Told a batch vacancy's new summary, as typed (line breaks kept), with the editor's index path.
class JobBatchSummaryDelegate {
public:
    virtual ~JobBatchSummaryDelegate() = default;
    virtual void jobBatchSummaryWithDataIndexPath(const std::string& summary, ui::IndexPath indexPath) {
        (void)summary, (void)indexPath;
    }
};

// The batch job list's summary editor: a text area and a done button. Done refuses an empty
// text and one over 2,000 UTF-16 units; otherwise it tells the delegate and pops itself.
// Leaving by the back button tells nobody.
class JobBatchJobSummaryViewController : public IMBaseViewController {
public:
    static constexpr size_t kMaxLength = 2000;

    static std::shared_ptr<JobBatchJobSummaryViewController> initWithIndexPathSummary(
        ui::IndexPath indexPath, const std::optional<std::string>& summary);
    std::string typeName() const override { return "JobBatchJobSummaryViewController"; }

    std::weak_ptr<JobBatchSummaryDelegate> delegate;
    ui::IndexPath indexPath;
    std::optional<std::string> jobSummary;
    std::shared_ptr<ui::TextView> summayView;
    std::shared_ptr<ui::Button> saveButton;
    std::shared_ptr<ui::View> line;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // The done button.
    void saveButtonClickHandler();
    void keyboardDidShow(double keyboardHeight);
    void keyboardDidHide();

private:
    // The height below the navigation bar.
    double areaHeight();
    void placeFor(double freeHeight);

    double barHeight_ = 64;
    fd::ObserverToken keyboardShow_, keyboardHide_;
};
