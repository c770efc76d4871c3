#pragma once

#include "company/profile/JobCompanyProxy.h"
#include "widgets/IMBaseViewController.h"

#include <cstdint>
#include <memory>
#include <string>

class IMSettingOptionItem;

// The base of the screens that edit one item of the company profile (trades, nature and size,
// welfare, introduction). The opener sets `itemIndex`, `delegate` and `selectedListData` before
// the screen loads; a chooser fetches its options through its own proxy with itself as the
// proxy's delegate, calls the base's reqCompanySuccessWithSortFlag with its own sort flag, and
// hands the result back through finishWithList.
class JobCompanyBaseViewController : public IMBaseViewController, public JobCompanyDelegate {
public:
    std::string typeName() const override { return "JobCompanyBaseViewController"; }

    int64_t itemIndex = 0;
    std::weak_ptr<JobCompanyUpdateDelegate> delegate;
    int64_t selectedNum = 0;
    // The row's current choices, matched by optionId.
    JobCompanyOptions selectedListData;
    // The options as delivered, marked.
    JobCompanyOptions listData;

    // Hides the loading view and marks the options the row already holds; with the flag set and
    // choices handed in, the marked options lead.
    void reqCompanySuccessWithSortFlag(const JobCompanyOptions& list, bool sortFlag) override;
    // Hides the loading view, shows the failure hint, then pops the screen off its navigation stack.
    void reqCompanyFail(const std::string& message) override;

    // The proxy this screen fetches with (made by the subclass that needs one).
    std::shared_ptr<JobCompanyProxy> proxy;
    // A proxy with this screen as its delegate.
    std::shared_ptr<JobCompanyProxy> makeProxy();

protected:
    // Hands the list to the delegate for `itemIndex` (when there is one).
    void reportList(const JobCompanyOptions& list);
    // Dismisses the pop-up the screen is shown in, else pops the navigation stack (animated).
    void closeChooser();
    // Pops the navigation stack (animated).
    void closePushed();
};
