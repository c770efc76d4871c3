#pragma once

#include "net/location/IMPubPersonalizedProxy.h"
#include "widgets/simplelist/JobSimpleListViewController.h"

#include <memory>
#include <string>
#include <vector>

// The multiple-choice welfare list (list type 202 unless set). Given no rows it loads the
// welfare tags from the recruiting dictionaries; tags whose `welfareid` has the integer value of
// one of the selected ids start ticked. Once loaded it shows its pop-up (rows × row height, its
// title, a "完成" button). On finish the delegate gets `selectedFinishWithType` with a
// `std::vector<std::shared_ptr<IMPubWelfareDataModel>>` of the ticked tags in list order
// (empty when none) and the list type, then the pop-up closes (or the screen pops).
// Rows' `userData` holds the tag (`std::shared_ptr<IMPubWelfareDataModel>`); a tap ticks or
// unticks a row.
class JobWelfareViewController : public JobSimpleListViewController {
public:
    static constexpr long kListType = 202;

    // The welfare ids of a form row's value joined by "|" (an empty text gives one empty id).
    static std::vector<std::string> selectedIdsOf(const std::string& joined);
    // `selectedIds`: welfare ids as texts (e.g. the form's `info_id` split at "|").
    static std::shared_ptr<JobWelfareViewController> initWithDataWithSelectedData(
        const Rows& data, const std::vector<std::string>& selectedIds);
    JobWelfareViewController(const Rows& data, const std::vector<std::string>& selectedIds);
    std::string typeName() const override { return "JobWelfareViewController"; }

    std::shared_ptr<IMPubPersonalizedProxy> personalizedProxy;

    void setSimpleListType(long type) { simpleListType = type; }
    void viewDidLoad() override;
    void loadData() override;
    void tableViewItemClickHandlerWithCell(const std::shared_ptr<JobSimpleListCellModel>& item,
                                           ui::TableViewCell* cell) override;
    // The "完成" button: reports the ticked tags.
    void finishSelect();

    // Whether the id text names this welfare id: the same integer value ("07" names 7); a text
    // with no leading integer names none.
    static bool sameWelfareId(const std::string& text, int64_t welfareid);

private:
    void showList();
    void fillList(const std::vector<std::shared_ptr<IMPubWelfareDataModel>>& tags, bool success);
    std::vector<std::string> selectedIds_;
};
