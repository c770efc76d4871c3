#pragma once

#include "storage/models/JobModels.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "widgets/IMBaseViewController.h"
#include "widgets/simplelist/JobBaseSelectCell.h"
#include "foundation/ObserverToken.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {
class Label;
}
class JobPublishModel;
class JobPublishListProxy;

// What the job-name screen hands back to its opener.
class JobNormalPublishNameDelegate {
public:
    virtual ~JobNormalPublishNameDelegate() = default;
    // The city whose category defaults are asked for.
    virtual std::string cityId() = 0;
    // The chosen name: jobtitle, and for a category jobid, jobinfo, salid, sal; isSelect.
    virtual void jobNameSelectedData(const std::shared_ptr<JobPublishModel>& data) = 0;
};

// The row of the job-name list: the name on the left, the upper category right-aligned.
class JobNormalPublishNameTableViewCell : public JobBaseSelectCell {
public:
    explicit JobNormalPublishNameTableViewCell(const std::string& reuseIdentifier);
    std::string typeName() const override { return "JobNormalPublishNameTableViewCell"; }

    std::shared_ptr<ui::Label> infoLabel;
    void layoutSubviews() override;
};

// The job-name screen of the normal form: the history (or hot categories) while the field is
// empty, the item categories matching the input by Chinese text or pinyin while typing, and
// the typed name as a custom entry. Pushed by its opener, which sets nameString and delegate.
class JobNormalPublishNameViewController : public IMBaseViewController,
                                           public ui::TextFieldDelegate,
                                           public ui::TableViewDataSource,
                                           public ui::TableViewDelegate {
public:
    static constexpr const char* kCellIdentify = "JobNormalPublishNameTableViewCell";
    static constexpr int kMaxRows = 11;

    JobNormalPublishNameViewController();
    ~JobNormalPublishNameViewController() override;
    std::string typeName() const override { return "JobNormalPublishNameViewController"; }

    std::string nameString;
    std::weak_ptr<JobNormalPublishNameDelegate> delegate;

    std::shared_ptr<ui::View> searchView;
    std::shared_ptr<ui::TextField> nameInput;
    std::shared_ptr<ui::View> headerView;
    std::shared_ptr<ui::Label> headerLabel;
    std::shared_ptr<ui::View> footerView;
    std::shared_ptr<ui::TableView> listView;
    std::string hotType = "history";
    std::vector<std::shared_ptr<JobSimpleListCellModel>> hotListData;
    std::vector<std::shared_ptr<JobSimpleListCellModel>> itemData;
    std::optional<std::vector<std::shared_ptr<JobSimpleListCellModel>>> listData;
    bool isShowKeyboard = false;
    double keyboardHeight = 0;
    std::shared_ptr<JobPublishListProxy> proxy;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    // The list is placed again for the view's size once it has one (it is built at the screen's).
    void viewDidLayoutSubviews() override;

    void initData();
    void reloadData();
    bool isSearchStatus() const;
    void clearHistory();
    bool hiddenKeyboard();
    void textFieldChangeHanler();

    // Table.
    int numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return 44; }
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath) override;

    // Text field.
    bool textFieldShouldReturn(ui::TextField&) override;

    // Keyboard.
    void willShowKeyboard(const fd::Value& userInfo);
    void willhiddenKeyboard(const fd::Value& userInfo);

    // The search over item rows for an input (whitespace already removed), custom entry last
    // or at position 10. Exposed for the benchmark.
    static std::vector<std::shared_ptr<JobSimpleListCellModel>> searchItems(
        const std::vector<std::shared_ptr<JobSimpleListCellModel>>& items, const std::string& input);

private:
    const std::vector<std::shared_ptr<JobSimpleListCellModel>>* shownRows() const;
    // The list under the search bar (searching) or under the header (idle), above the keyboard.
    void placeList();
    void requestCategory(const std::shared_ptr<JobNormalPublishModel>& model);
    // Gives the opener the chosen name and goes back; nothing without an opener.
    void handOver(const std::shared_ptr<JobPublishModel>& picked);
    static double keyboardDuration(const fd::Value& userInfo);

    std::vector<fd::ObserverToken> observers_;
};
