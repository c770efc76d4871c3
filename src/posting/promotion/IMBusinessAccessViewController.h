#pragma once

#include "widgets/IMBaseViewController.h"

#include <memory>
#include <string>
#include <vector>

class IMBaseObjectModel;

class IMBusinessAccessViewControllerDelegate {
public:
    virtual ~IMBusinessAccessViewControllerDelegate() = default;
    virtual void businessViewControllerWillClose() {}
};

// Stand-in for the paid-service page: a titled base screen that records which service it was
// opened for and tells its delegate when it closes.
class IMBusinessAccessViewController : public IMBaseViewController {
public:
    IMBusinessAccessViewController(std::shared_ptr<IMBaseObjectModel> record, int kind);
    std::string typeName() const override { return "IMBusinessAccessViewController"; }
    void viewDidLoad() override;
    void backAction() override;

    std::shared_ptr<IMBaseObjectModel> record;
    int kind;
    // The id of the post the page is for.
    std::string infoId;
    std::weak_ptr<IMBusinessAccessViewControllerDelegate> delegate;
    // Every promotion kind opened, in order (tests).
    static std::vector<int>& opened();
};
