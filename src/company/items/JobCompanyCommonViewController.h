#pragma once

#include "company/items/JobCompanyBaseViewController.h"
#include "ui/TableView.h"

#include <memory>
#include <optional>
#include <string>

// One value of a simple company item from the proxy's list: the nature (`itemIndex` 2, "getnob")
// or the size (any other index, "getcompanysize"). Shown in a bottom pop-up; one tap chooses
// (a one-entry list with the option's id and name) and closes.
class JobCompanyCommonViewController : public JobCompanyBaseViewController,
                                       public ui::TableViewDataSource,
                                       public ui::TableViewDelegate {
public:
    static constexpr int64_t kNatureIndex = 2;
    static constexpr double kRowHeight = 43;

    ~JobCompanyCommonViewController() override;
    std::string typeName() const override { return "JobCompanyCommonViewController"; }

    // The proxy command and the title key of the item.
    std::string command() const;
    std::string titleKey() const;

    void viewDidLoad() override;
    void reqCompanySuccessWithSortFlag(const JobCompanyOptions& list, bool sortFlag) override;

    int numberOfRowsInSection(ui::TableView&, int section) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return kRowHeight; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

    std::shared_ptr<ui::TableView> listView;
};
