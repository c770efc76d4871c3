#pragma once

#include "company/items/JobCompanyBaseViewController.h"
#include "ui/TableView.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {
class Button;
}

// The company's trades ("getcompanyindustry"), at most three, as check-box rows; the marked
// trades lead. Confirming ("完成" in the pop-up, or the screen's own button) hands back copies
// (id and name) of the marked options in list order; an empty choice is refused with a hint.
class JobCompanyTradeViewController : public JobCompanyBaseViewController,
                                      public ui::TableViewDataSource,
                                      public ui::TableViewDelegate {
public:
    static constexpr double kRowHeight = 43;
    static constexpr int64_t kMaxTrades = 3;

    ~JobCompanyTradeViewController() override;
    std::string typeName() const override { return "JobCompanyTradeViewController"; }

    void viewDidLoad() override;
    void reqCompanySuccessWithSortFlag(const JobCompanyOptions& list, bool sortFlag) override;
    void saveButtonClickHandler();

    int numberOfRowsInSection(ui::TableView&, int section) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return kRowHeight; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

    std::shared_ptr<ui::TableView> listView;
    std::shared_ptr<ui::Button> saveButton;
    std::shared_ptr<JobCompanyProxy> companyProxy;
};
