#pragma once

#include "net/location/IMPubPersonalizedProxy.h"
#include "widgets/simplelist/JobSimpleListViewController.h"

#include <memory>
#include <string>
#include <vector>

// The company type list (the recruiting dictionaries' trades, "getjobtypelist"): a single choice.
// The trade whose id equals the first handed id starts marked; one tap hands back a one-entry list
// with the tapped row (its userData a std::shared_ptr<JobBaseKeyValueModel>) and type 212, and
// closes.
class JobTradeViewController : public JobSimpleListViewController {
public:
    static constexpr long kListType = 212;

    static std::shared_ptr<JobTradeViewController> initWithDataWithSelectedData(
        const Rows& data, const std::vector<std::string>& selectedIds);
    JobTradeViewController(const Rows& data, const std::vector<std::string>& selectedIds);
    std::string typeName() const override { return "JobTradeViewController"; }

    std::shared_ptr<IMPubPersonalizedProxy> personalizedProxy;

    void viewDidLoad() override;
    void loadData() override;
    void tableViewItemClickHandlerWithCell(const std::shared_ptr<JobSimpleListCellModel>& item,
                                           ui::TableViewCell* cell) override;

private:
    void fillList(const std::vector<std::shared_ptr<JobBaseKeyValueModel>>& trades, bool success);
    std::vector<std::string> selectedIds_;
};
