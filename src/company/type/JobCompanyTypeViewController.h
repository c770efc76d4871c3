#pragma once

#include "company/profile/JobCompanyProxy.h"
#include "widgets/IMBaseViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {
class Control;
}

// The grid of eleven business types the hub presents once per user (in a navigation controller
// of its own) when the membership shows a company without a type. A tap saves the type at once
// and closes; the right button skips without saving.
class JobCompanyTypeViewController : public IMBaseViewController, public JobCompanyDelegate {
public:
    ~JobCompanyTypeViewController() override;
    std::string typeName() const override { return "JobCompanyTypeViewController"; }
    void viewDidLoad() override;

    void creactedItemWithTitleTitleImageNameIndex(const std::string& title, const std::string& imageName, int index);
    // Saves the tapped tile's type (its tag).
    void itemClickDownHandler(const ui::Control& tile);
    void rightClickHandler();
    void reqCompanyUpdateError(bool success, const fd::Value& resultOrMessage) override;

    // The hub's maker for this screen (start-up and the fixtures that need the real chooser).
    static void install();

    // The proxy of the latest save; each tap makes a new one.
    std::shared_ptr<JobCompanyProxy> proxy;
    float itemWidth = 0;
    float itemHeight = 0;
    // Running tile counter the type ids come from.
    float itemNum = 0;
    std::vector<std::string> titleListData;
    std::vector<std::string> imgNameListData;
    // The tiles in grid order.
    std::vector<std::shared_ptr<ui::Control>> tiles;

private:
    void close();
};
