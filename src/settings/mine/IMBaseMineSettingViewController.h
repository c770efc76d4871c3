/*
 * Declares a screen that serves as its own table's data source and delegate, with rows held as
 * shared items in a vector of sections. A subclass changes it through virtual methods that supply
 * the rows, make a cell for a row and react to a tap, while the base keeps the bounds checks, the
 * reuse of cells and the pushing of the standard screens. The rows are public state, and changing
 * them does not redraw the table.
 */
#pragma once

#include "ui/TableView.h"
#include "widgets/IMBaseViewController.h"

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class IMMineSettingOptionItem;

// The mine tab's base: a grouped table of option rows (account, funds, settings), my
// information in the account row, a tap turned into an action by the row's option type, and
// a usage event each time it comes on screen. Subclasses replace the rows and their cells.
class IMBaseMineSettingViewController : public IMBaseViewController,
                                        public ui::TableViewDataSource,
                                        public ui::TableViewDelegate {
public:
    using Section = std::vector<std::shared_ptr<IMMineSettingOptionItem>>;
    // These values are compared with an item's optionType. An item starts at 0, the same value as
    // kIndustry, so a row without a type of its own acts as the industry row.
    enum OptionType : uint64_t { kIndustry = 0, kFunds = 1, kSettings = 2, kAccount = 5, kOperation = 6 };

    std::string typeName() const override { return "IMBaseMineSettingViewController"; }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    virtual std::vector<Section> defaultMineSettingOptions();
    static std::shared_ptr<IMMineSettingOptionItem> createNormalOptionItemWithTitle(
        const std::optional<std::string>& title, const std::optional<std::string>& iconName,
        const std::optional<std::string>& detailText, const std::optional<std::string>& detailIconName,
        std::any userInfo);
    virtual std::shared_ptr<ui::TableViewCell> createUITableViewCellWithOptionItem(
        const std::shared_ptr<IMMineSettingOptionItem>& item);
    // Runs after the standard screen, if there is one, has been pushed. superController is this
    // screen itself.
    virtual void didSelectItem(const std::shared_ptr<IMMineSettingOptionItem>& item,
                               const std::shared_ptr<ui::ViewController>& superController) {}

    void initMineInfoData();
    std::shared_ptr<IMMineSettingOptionItem> getMineInfoItem() const;
    void p_loadOperationItem();
    static std::string getUserTypeDetailText();
    // Null until loadView has run.
    std::shared_ptr<ui::TableView> tableView() const { return tableView_; }
    // Swaps the rows without a reload, so the caller reloads tableView() afterwards.
    // isOperationItem keeps its value.
    void setOptionItems(std::vector<Section> items) { optionItems = std::move(items); }

    std::vector<Section> optionItems;
    bool isOperationItem = false;

    int numberOfSectionsInTableView(ui::TableView&) override { return int(optionItems.size()); }
    int numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    // With the footer of 1 below, two neighbouring sections stand 11 points apart.
    std::optional<double> heightForHeaderInSection(ui::TableView&, int) override { return 10; }
    std::optional<double> heightForFooterInSection(ui::TableView&, int) override { return 1; }
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView&, int) override;
    std::shared_ptr<ui::View> viewForFooterInSection(ui::TableView&, int) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

protected:
    std::shared_ptr<IMMineSettingOptionItem> itemAt(ui::IndexPath path) const;

private:
    std::shared_ptr<ui::TableView> tableView_;
};
