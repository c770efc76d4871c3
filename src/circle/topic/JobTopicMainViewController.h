/*
 * Declares the topic picker, a table of three sections with a text field in its title bar. The
 * opener passes a list through setSelectArray and sets confirmBlock; taps and typed names then
 * change that list, and backAction hands it over. The views are created in viewDidLoad, so the
 * methods that add or remove topics can be used only after it has run.
 */
#pragma once

#include "foundation/NotificationCenter.h"
#include "storage/models/JobModels.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "widgets/refresh/IMBasePullToRefreshViewController.h"

#include <functional>
#include <memory>
#include <string>

class IMTextField;
class JobTagContainerCell;
class JobTopicProxy;
class JobPrivateDBManager;

// Choosing up to three topics for a post: the chosen ones, the recently used and the server's hot
// topics, or a new one typed into the title field. The opener's list is edited in place.
class JobTopicMainViewController : public IMBasePullToRefreshViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TextFieldDelegate {
public:
    static constexpr size_t kMaxTopics = 3;
    // Compared with CircleTextLimit::length, not with the string's size, in which a Chinese
    // character in UTF-8 takes three bytes.
    static constexpr size_t kMaxNameLength = 10;

    std::string typeName() const override { return "JobTopicMainViewController"; }

    // Shares the caller's list and makes no copy, so changes show there before confirmBlock runs.
    // Passing null makes selectArray create a new list, which reaches the opener through
    // confirmBlock.
    void setSelectArray(std::shared_ptr<JobTopicList> topics) { selectArray_ = std::move(topics); }
    std::shared_ptr<JobTopicList> selectArray();
    std::function<void(std::shared_ptr<JobTopicList>)> confirmBlock;

    void viewDidLoad() override;
    void backAction() override;

    void tagBtnClickActionWithModel(const std::shared_ptr<JobTopicModel>& topic);
    void deleteTopicActionWithModel(const std::shared_ptr<JobTopicModel>& topic);
    // A row of the recent (1) or hot (2) section was tapped.
    void chooseRow(int section, int row);

    const JobTopicList& historyArray() const { return historyArray_; }
    const JobTopicList& hotArray() const { return hotArray_; }
    // Null until viewDidLoad, as is the table.
    std::shared_ptr<IMTextField> topTextField;
    std::shared_ptr<ui::TableView> topicTableView;

    // Table
    int numberOfSectionsInTableView(ui::TableView&) override { return 3; }
    int numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    std::optional<double> heightForHeaderInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView&, int section) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    void scrollViewWillBeginDragging(ui::ScrollView&) override;

    // Title field
    bool shouldChangeCharacters(ui::TextField&, ui::TextRange range, const std::string& replacement) override;
    bool textFieldShouldReturn(ui::TextField&) override;
    void textfieldTextChanged();

private:
    std::weak_ptr<JobTopicMainViewController> weakSelf();
    std::shared_ptr<JobTagContainerCell> tagCell();
    std::shared_ptr<JobTopicList> selectArray_;
    // The recent topics are read once in viewDidLoad; the hot ones are appended when the reply
    // arrives.
    JobTopicList historyArray_, hotArray_;
    std::shared_ptr<JobTagContainerCell> tagCell_;
    // Held by the screen so that it lives on after viewDidLoad has started the request.
    std::shared_ptr<JobTopicProxy> proxy_;
    std::shared_ptr<JobPrivateDBManager> dbManager_;
    fd::ObserverToken textObserver_;
};
