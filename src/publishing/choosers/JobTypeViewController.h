#pragma once

#include "net/location/IMPubPersonalizedProxy.h"
#include "widgets/simplelist/JobSimpleListViewController.h"

#include <memory>
#include <string>

// The job type chooser: first-level types on the left, the chosen one's second-level types on
// the right (list type 204). The opener wraps it in a bottom pop-up without showing it; the
// pop-up loads the view, which asks for the root's children, and the first answer shows it.
// A second-level tap hands the selected record (a std::shared_ptr<IMPubJobTypeDataModel> in the
// std::any; the opener's own record, changed in place) to the delegate's selectedFinishWithType
// with 204 and closes the chooser.
class JobTypeViewController : public JobSimpleListViewController {
public:
    static constexpr long kListType = 204;
    static constexpr const char* kRootTypeId = "9224";

    // `selected`: the form's current job type (its `parented` picks the first-level row, its
    // `jobid` the second-level one), or nullptr.
    static std::shared_ptr<JobTypeViewController> initWithDataWithSelectedData(
        const Rows& data, std::shared_ptr<IMPubJobTypeDataModel> selected);
    JobTypeViewController(const Rows& data, std::shared_ptr<IMPubJobTypeDataModel> selected);
    std::string typeName() const override { return "JobTypeViewController"; }

    std::string typeId;  // whose children the next load asks for; "9224" until a first level is current
    std::shared_ptr<IMPubPersonalizedProxy> personalizedProxy;
    Rows smallTypeListData;
    bool isNotFirstLoadData = false;
    std::shared_ptr<ui::TableView> smallTypeListView;
    bool isTypeFlag = false;  // set once a listed type matched the selected record's parent; never cleared
    long typeIndex = 0;       // the marked first-level row

    // The selected record (never null once loading started).
    std::shared_ptr<IMPubJobTypeDataModel> selectedType() const;

    void viewDidLoad() override;
    void initChildren() override;
    void loadData() override;
    void closeViewController(const std::shared_ptr<IMPubJobTypeDataModel>& selected);

    int numberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

private:
    void typesAnswered(const std::vector<std::shared_ptr<IMPubJobTypeDataModel>>& types, bool ok);
};
