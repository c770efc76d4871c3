#pragma once

#include "customers/contacts/IMCRMListData.h"
#include "customers/crm/IMClientListCell.h"
#include "customers/crm/IMContractListCell.h"
#include "customers/crm/IMCRMCustomerView.h"
#include "foundation/ObserverToken.h"
#include "foundation/ValueFwd.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "widgets/IMBaseViewController.h"
#include "widgets/segment/JobSegmentCustomView.h"

#include <memory>
#include <string>
#include <vector>

class IMCRMEmptyView;
class IMSearchBlackView;
class IMUserMsgMgrObject;

// The customer tab: the address book's contacts (marked where a card has the number) and
// the stored cards, each with its search; calls, cards, import and group messages from here.
class IMCRMViewController : public IMBaseViewController,
                            public CrmAboveViewPro,
                            public ui::TableViewDataSource,
                            public ui::TableViewDelegate,
                            public segmentCtrSelect,
                            public MsgAndCall,
                            public ContractCellRightBtnClickPro,
                            public ui::TextFieldDelegate {
public:
    static constexpr double kNavigationHeight = 64;
    static constexpr double kBottomSpace = 48;
    static constexpr const char* kLoadingText = "加载中...";
    static constexpr const char* kDefaultDemand = "求购";
    static constexpr const char* kFromContactSource = "从通讯录导入名片";

    static std::shared_ptr<IMCRMViewController> init();
    ~IMCRMViewController() override;
    std::string typeName() const override { return "IMCRMViewController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // ---- address book and cards
    void obtainPeopleContractList();
    void createEmptyView();
    void initMainView();
    // Reloads the cards; true when there is none.
    bool testClientCardListIsEmpty();
    void checkExist();
    void initClientEmptyView();
    void removeClientEmptyView();
    void removeEmptyView();

    // ---- segments, search, keyboard
    void segmentCtrSelectIndex(int index) override;
    void doSearch(const std::string& keyword) override;
    void cancelSearchViewEditStyle() override;
    void cancelSearchViewFromCancelBtn(bool fromCancel);
    void keyboardWillShow(const fd::Value& userInfo);
    void keyboardWillHide();

    // ---- actions
    void sendMsgToYourFrid() override;
    void addPeople() override;
    void addPeopleFromCellWithNamePhone(const std::string& name, const std::string& phone) override;
    void checkPeopleInfoWithNamePhone(const std::string& name, const std::string& phone) override;
    void sendMsg(int64_t row) override;
    void callRequire(int64_t row) override;
    void importUserFromContractList();
    // Asks before dialling "telprompt://" with the number's dialling characters; false when none.
    static bool callPhone(const std::string& number);
    // Pushes with the tab bar hidden for the pushed screen only.
    void hidenBottomBarWithControllerAndHiden(const std::shared_ptr<ui::ViewController>& controller);

    // ---- list
    int numberOfRowsInSection(ui::TableView&, int) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    void scrollViewDidScroll(ui::ScrollView&) override;

    // The lists (contacts, cards, marks, results).
    const IMCRMListData& listData() const { return data_; }

    std::weak_ptr<ui::TableView> mainTab;
    std::weak_ptr<IMCRMCustomerView> leftAboveView;
    std::weak_ptr<IMCRMCustomerView> rightAboveView;
    std::weak_ptr<IMSegmentController> segCtr;
    unsigned selIndex = 0;
    std::shared_ptr<IMUserMsgMgrObject> sendMsgObj;
    bool inLeftSearchStyle = false;
    bool inRightSearchStyle = false;
    bool isEmptyView = false;
    std::shared_ptr<ui::View> clientEmptyView;
    std::shared_ptr<IMSearchBlackView> lightGrayView;
    std::shared_ptr<IMCRMEmptyView> contractEmptyView;

private:
    std::shared_ptr<IMCRMViewController> self();
    ui::Rect listFrame() const;
    std::shared_ptr<IMCRMCustomerView> makeAboveView();
    void initSegmentView();
    // The card shown in a row of the cards segment (from the results while searching).
    std::shared_ptr<IMDataBaseCustomerModelObject> cardAtRow(int64_t row) const;
    void openCardOf(const std::string& tel);
    void reloadList();

    IMCRMListData data_;
    std::vector<fd::ObserverToken> keyboardObservers_;
    bool reading_ = false;
};
