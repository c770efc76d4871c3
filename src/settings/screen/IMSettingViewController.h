/*
 * Declares a table screen that serves as its own data source and delegate. settingOption feeds the
 * table: the number of sections is read from it on each call, so the list and the table have to be
 * changed together. The class is also an action sheet delegate, which is how the answer to the
 * logout question comes back, in actionSheetClickedButtonAtIndex.
 */
#pragma once

#include "settings/options/IMSettingOptionItem.h"

#include "foundation/Value.h"
#include "ui/TableView.h"
#include "widgets/IMBaseViewController.h"
#include "widgets/sheet/IMActionSheet.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ui {
// A forward declaration is enough because logoutBtn is just a shared_ptr; code that creates or
// touches the button needs the full type.
class Button;
}

// "设置": the message-side options in two groups, their seen-marks, the tab bar's settings dot
// and the logout with its confirmation sheet. Sends nothing itself.
class IMSettingViewController : public IMBaseViewController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate,
                                public IMActionSheetDelegate {
public:
    using Section = std::vector<std::shared_ptr<IMSettingOptionItem>>;
    static constexpr const char* kBadgeShowedKey = "Im_Setting_Badge_Showed_403";
    static constexpr int kTabBadgeTag = 2001;
    static constexpr const char* kCellIdentifier = "setting_cell_item";

    IMSettingViewController();
    std::string typeName() const override { return "IMSettingViewController"; }

    void initSettingOption();
    // Adds nothing: the recommended items of the house industry.
    void initRecommendAboutWithParent(Section& parent) {}
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void didReceiveMemoryWarning() override;
    void refreshBadge();
    // Names the item's industry from the user's selected one (the item is not kept).
    void setIndustryOption(const std::shared_ptr<IMSettingOptionItem>& item);

    void logoutBtnClick();
    void actionSheetClickedButtonAtIndex(IMActionSheet& sheet, int index) override;

    // The outer index is the section: two inner vectors make numberOfSectionsInTableView answer 2,
    // an empty list makes it answer 0. The items are shared, so a copied Section still points at
    // the same ones.
    std::vector<Section> settingOption;
    std::shared_ptr<ui::TableView> optionTableView;
    // Starts as an empty array and not as null, so it can be looped over before anything has been
    // put in.
    fd::Value industryArray = fd::Value::array();
    int64_t markUserIndustryId = 0;
    std::shared_ptr<ui::Button> logoutBtn;

    int numberOfSectionsInTableView(ui::TableView&) override { return int(settingOption.size()); }
    int numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    // The same gap for every section, 10 above and 1 below, whatever the index.
    std::optional<double> heightForHeaderInSection(ui::TableView&, int) override { return 10; }
    std::optional<double> heightForFooterInSection(ui::TableView&, int) override { return 1; }
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView&, int) override;
    std::shared_ptr<ui::View> viewForFooterInSection(ui::TableView&, int) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

private:
    void createSettingOption();
    void createLogoutBtn();
    void armLogout();
    std::shared_ptr<IMSettingOptionItem> itemAt(ui::IndexPath path) const;
    std::shared_ptr<IMActionSheet> logoutSheet_;
};
