#pragma once

#include "settings/mine/IMBaseMineSettingViewController.h"
#include "settings/options/IMSettingOptionItem.h"

#include "foundation/ObserverToken.h"

#include <cstdint>
#include <memory>

class JobCompanySettingCell;

// The recruiting mine tab: the company profile row with its completeness, the Zvell service,
// funds, micro-recruiting, share page and operation rows, and settings. Rebuilt 0.1 s after
// the operation configuration has loaded.
class JobSettingViewController : public IMBaseMineSettingViewController {
public:
    static constexpr const char* kProfileCell = "JobCompanySettingCell";
    static constexpr const char* kSmallCell = "JobSmallSettingCell";
    static constexpr const char* kOperationCell = "JobOperationSettingCell";
    static constexpr const char* kQuickPublishCell = "JobQuickPublishSettingCell";

    JobSettingViewController();
    std::string typeName() const override { return "JobSettingViewController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void reloadTableView();

    std::vector<Section> defaultMineSettingOptions() override;
    std::shared_ptr<ui::TableViewCell> createUITableViewCellWithOptionItem(
        const std::shared_ptr<IMMineSettingOptionItem>& item) override;
    void didSelectItem(const std::shared_ptr<IMMineSettingOptionItem>&, const std::shared_ptr<ui::ViewController>&) override {}
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

    void companySettingOnTapHandler(JobCompanySettingCell& cell);
    void smallSettingonTapHandler(const std::shared_ptr<IMMineSettingOptionItem>& item);
    void operationSettingonTapHandler();
    void JobQuickPublishOnTapHandler();

    std::shared_ptr<IMSettingOptionItem> companyOption;
    int64_t creatQY = 0;

    // Share page: flag 1 with a usable title and link.
    static bool sharePageShown();

private:
    void push(std::shared_ptr<ui::ViewController> screen);
    fd::ObserverToken reloadObserver_;
};

// Opens the company editor with the item's name, or the batch shop form for a user without a
// company.
class JobCompanySelectDelegate : public IMSettingOptionItemDelegate {
public:
    void settingOptionItemSelectWithController(const std::shared_ptr<IMSettingOptionItem>& item,
                                               const std::shared_ptr<ui::ViewController>& controller) override;
};

// Pushes the recruiting message settings, clearing the bottom-bar flag after the push.
class JobMessageSelectDelegate : public IMSettingOptionItemDelegate {
public:
    void settingOptionItemSelectWithController(const std::shared_ptr<IMSettingOptionItem>& item,
                                               const std::shared_ptr<ui::ViewController>& controller) override;
};
