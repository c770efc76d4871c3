#pragma once

#include "foundation/ObserverToken.h"
#include "foundation/Value.h"
#include "storage/models/JobModels.h"
#include "ui/Button.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "widgets/refresh/IMBasePullToRefreshViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class JobCircleProxy;
class JobCircleDetailHeadView;
class JobCircleInteractView;
class JobNoDataView;

// One post in full, fetched afresh on opening: the head with the post and its praisers, every
// comment and reply, a bottom bar to praise, comment and call, and the input bar for comments and
// replies. Every change is told to the feed through "CircleStateChanged".
class JobCircleDetailViewController : public IMBasePullToRefreshViewController,
                                      public ui::TableViewDataSource,
                                      public ui::TextFieldDelegate {
public:
    // Where the screen was opened from.
    enum FromType { kFromFeed = 0, kFromPrivateLetter = 1, kFromMyPraiseAndComment = 2 };
    static constexpr size_t kCommentLimit = 100;

    static std::shared_ptr<JobCircleDetailViewController> init();
    std::string typeName() const override { return "JobCircleDetailViewController"; }

    std::shared_ptr<JobCircleModel> model;
    std::string stateid;
    int fromType = kFromFeed;

    void viewDidLoad() override;

    // The feed is told of a deleted post (true) or a changed one.
    void pushNoticeToList(bool deleted);
    void setBottomViewState();
    // Taps of the head view and the bottom bar: "1" praise, "2" comment, "3" call, "5" author,
    // "6" all praisers, "7" one praiser, "8" the place.
    void headerAcitonWithTypeWithModel(const std::string& type, const std::optional<fd::Value>& object);
    void btnClickAction(const ui::Button* sender);

    void praiseOrCancelActionWithModel(const std::shared_ptr<JobCircleModel>& post);
    void commentAciton();
    void deleteState();
    void reportAction();
    void callBossPhoneActionWithModel(const std::shared_ptr<JobCircleModel>& post);
    void lookAtOthers();
    void scrollToRowAnimated(size_t row, bool animated);
    void scrollToRowAtBottom(bool animated);

    // Table.
    int numberOfRowsInSection(ui::TableView&, int) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

    // Input.
    bool textFieldShouldBeginEditing(ui::TextField&) override;
    void textFieldDidBeginEditing(ui::TextField&) override;
    bool textFieldShouldEndEditing(ui::TextField&) override;
    void textFieldDidEndEditing(ui::TextField&) override;
    bool shouldChangeCharacters(ui::TextField& field, ui::TextRange range, const std::string& replacement) override;
    bool textFieldShouldReturn(ui::TextField&) override;

    std::shared_ptr<ui::TableView> tableView;
    std::shared_ptr<ui::TextField> textField;
    std::shared_ptr<ui::View> blankView;
    std::shared_ptr<ui::View> footView;
    std::shared_ptr<ui::Button> sendButton;
    fd::Value replyDic = fd::Value::object();
    std::shared_ptr<JobCircleProxy> proxy;
    std::shared_ptr<JobCircleDetailHeadView> headerView;
    std::shared_ptr<JobNoDataView> jobNoDataView;
    std::shared_ptr<ui::View> bottomHandleView;
    std::shared_ptr<JobCircleInteractView> interactView;
    double tmpKeyboardHeight = 0;
    long tmpIndex = -1;
    // Detail answers taken (tests).
    size_t detailAnswers = 0;

private:
    std::weak_ptr<JobCircleDetailViewController> weakSelf();
    void initData();
    void initView();
    void requestDetail();
    void detailReply(const fd::Value& result, bool success);
    void installHeadView();
    void moveInputBar(double keyboardHeight, bool animated);
    void keyboardWillShow(const fd::Value& info);
    void keyboardWillHide();
    double contentHeight() const;
    std::vector<fd::ObserverToken> observers_;
};
