#pragma once

#include "widgets/IMBaseViewController.h"

#include <memory>
#include <string>
#include <vector>

class IMBaseObjectModel;

// Stand-in for the promotion screen of the paid-promotion feature: a titled base screen that
// records which promotion it was opened for.
class IMBusinessAccessViewController : public IMBaseViewController {
public:
    IMBusinessAccessViewController(std::shared_ptr<IMBaseObjectModel> record, int kind);
    std::string typeName() const override { return "IMBusinessAccessViewController"; }
    void viewDidLoad() override;

    std::shared_ptr<IMBaseObjectModel> record;
    int kind;
    // Every promotion kind opened, in order (tests).
    static std::vector<int>& opened();
};
