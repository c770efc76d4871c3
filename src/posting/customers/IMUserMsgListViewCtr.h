#pragma once

#include "posting/customers/IMSendPhoneNoteObject.h"
#include "posting/notes/IMNormalNoteListProxy.h"
#include "posting/notes/IMUserNoteModel.h"
#include "ui/TableView.h"
#include "widgets/refresh/IMBasePullToRefreshViewController.h"

// "我的信息" for sending to customers: a tap on a post shortens its address and opens the
// text-message composer with a recommendation to all the numbers; the bottom button opens
// it with an empty text.
class IMUserMsgListViewCtr : public IMBasePullToRefreshViewController, public ui::TableViewDataSource {
public:
    static constexpr int kPageSize = 35;

    static std::shared_ptr<IMUserMsgListViewCtr> initWithPhoneNumberArray(const std::vector<std::string>& numbers);
    std::string typeName() const override { return "IMUserMsgListViewCtr"; }

    std::vector<std::shared_ptr<IMUserNoteModel>> modelListArray;
    std::vector<std::string> phoneNumberArray;
    int pageNum = 1;
    std::shared_ptr<ui::TableView> mainTabView;
    std::shared_ptr<ui::View> aboveView, bottomView, emptyView;
    std::shared_ptr<IMSendPhoneNoteObject> sendMsgObj;

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void getNormalUserNoteList();
    void sendMessage();
    void checkFootVisible(size_t count);

    void hyloRefreshTableHeaderDidTriggerRefresh(HyloRefreshTableHeaderView& header) override;
    void hyloRefreshTableFooterDidTriggerRefresh(HyloRefreshTableFooterView& footer) override;

    int numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(modelListArray.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

private:
    std::shared_ptr<IMNormalNoteListProxy> noteProxy_ = std::make_shared<IMNormalNoteListProxy>();
};
