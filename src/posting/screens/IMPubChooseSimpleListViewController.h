#pragma once

#include "net/location/IMPubPersonalizedProxy.h"
#include "ui/TableView.h"
#include "widgets/IMBaseViewController.h"

class IMPubChooseSimpleListDelegate {
public:
    virtual ~IMPubChooseSimpleListDelegate() = default;
    virtual void selectSimpleListWithIdAreaText(const std::string& itemId, const std::string& text) {
        (void)itemId, (void)text;
    }
};

// A single-choice list of one recruiting dictionary (salary 201, work years 205, education
// 206, age 207) in a bottom pop-up sized to its rows, the current choice checked.
class IMPubChooseSimpleListViewController : public IMBaseViewController,
                                            public ui::TableViewDataSource,
                                            public ui::TableViewDelegate {
public:
    static std::shared_ptr<IMPubChooseSimpleListViewController> initWithData(const std::string& selectedId);
    std::string typeName() const override { return "IMPubChooseSimpleListViewController"; }

    std::weak_ptr<IMPubChooseSimpleListDelegate> delegate;
    int64_t simpleListType = 0;
    std::shared_ptr<ui::TableView> tableView;
    std::shared_ptr<IMPubPersonalizedProxy> personalizedProxy;
    // The dictionary's entries (salary, experience, education or age models).
    std::vector<std::shared_ptr<IMBaseObjectModel>> dataArray;
    double cellHeight = 44;
    std::string cellIndentifier = "JobSingleSelectCell";
    std::string selectedId;

    void setSimpleListType(int64_t type);
    void updateListDataWithSucceed(const std::vector<std::shared_ptr<IMBaseObjectModel>>& list, bool ok);

    // Row text, reported id and text, and whether the row is the current choice.
    std::string rowText(const std::shared_ptr<IMBaseObjectModel>& entry) const;
    std::string reportedId(const std::shared_ptr<IMBaseObjectModel>& entry) const;
    std::string reportedText(const std::shared_ptr<IMBaseObjectModel>& entry) const;
    bool isCurrent(const std::shared_ptr<IMBaseObjectModel>& entry) const;

    int numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(dataArray.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return cellHeight; }
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

private:
    void getTableData();
    std::string listTitle_;
};
