#pragma once

#include "storage/models/IMPubAddressDataModel.h"
#include "widgets/simplelist/JobSimpleListViewController.h"

#include <memory>
#include <string>
#include <vector>

// Stand-in for position management's district chooser (list type 211): it records each time
// it is opened, with the city asked for, and loads nothing, so its pop-up never shows.
class JobAreaViewController : public JobSimpleListViewController {
public:
    static constexpr long kListType = 211;

    static std::shared_ptr<JobAreaViewController> initWithDataWithSelectedData(
        const Rows& data, std::shared_ptr<IMPubAddressDataModel> selected) {
        auto screen = std::make_shared<JobAreaViewController>(data, selected);
        opened().push_back(screen);
        return screen;
    }
    JobAreaViewController(const Rows& data, std::shared_ptr<IMPubAddressDataModel> selected)
        : JobSimpleListViewController(data, selected) {
        simpleListType = kListType;
    }
    std::string typeName() const override { return "JobAreaViewController"; }
    void setCityId(const std::string& id) { cityId = id.empty() ? "1" : id; }
    void loadData() override {}

    std::string cityId = "1";
    // Every chooser opened so far, oldest first.
    static std::vector<std::weak_ptr<JobAreaViewController>>& opened() {
        static std::vector<std::weak_ptr<JobAreaViewController>> list;
        return list;
    }
};
