#pragma once

#include "customers/card/IMAddPeopleFootView.h"
#include "customers/follow/IMAddFollowViewController.h"
#include "customers/follow/IMFollowView.h"
#include "storage/tables/customers/IMDataBaseCustomersProxy.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "widgets/IMBaseViewController.h"
#include "widgets/sheet/IMActionSheet.h"

#include <memory>
#include <string>
#include <vector>

class IMPrivateDatabaseManageObject;
class IMUserMsgMgrObject;

// One customer card with its follow-up records: added, shown, edited and deleted.
class IMCRMAddPeopleViewController : public IMBaseViewController,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate,
                                     public ui::TextFieldDelegate,
                                     public ui::TextViewDelegate,
                                     public IMActionSheetDelegate,
                                     public AddFollowToArrayDelegate,
                                     public DeleteFollowsPro,
                                     public footViewDelegate {
public:
    enum Style : unsigned { Edit = 0, Detail = 1, Add = 2 };
    static constexpr const char* kPlaceholderTel = "10000";
    static constexpr const char* kHandSource = "手动添加名片";
    static constexpr const char* kDefaultDemand = "求购";
    static constexpr const char* kDefaultType = "打电话";
    static constexpr double kRowHeight = 45, kMemoRowHeight = 60, kBottomBarHeight = 48;
    static constexpr double kFollowRowStep = 80;
    static constexpr size_t kMaxFieldLength = 20, kMaxMemoPosition = 150;
    static constexpr int kMenuSheetTag = 0, kDemandSheetTag = 1;

    // An empty card; the opener sets the add style.
    static std::shared_ptr<IMCRMAddPeopleViewController> init();
    // A card from a row, in the edit style, with the row's follow-up records.
    static std::shared_ptr<IMCRMAddPeopleViewController> initWithMode(const std::shared_ptr<IMDataBaseCustomerModelObject>& row);
    // initWithMode, then the style, pushed with the tab bar hidden (the chat's card button).
    static std::shared_ptr<IMCRMAddPeopleViewController> cardForRecord(
        const std::shared_ptr<IMDataBaseCustomerModelObject>& row, unsigned style);
    ~IMCRMAddPeopleViewController() override;
    std::string typeName() const override { return "IMCRMAddPeopleViewController"; }

    unsigned showStateStyle() const { return style_; }
    void setShowStateStyle(unsigned style) { style_ = style; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void backAction() override;
    void clickRightButton() override;

    void saveCard();
    void refreshFollowData();
    void switchToEditPattern();
    void switchToDetailInfoPattern();
    void addFollowClick();
    void sendMsgClick();
    void showCardMenu();
    void showDemandSheet();

    // ---- footer, follow-up screen, follow-up rows
    void addFollowRecord(ui::Button&) override { addFollowClick(); }
    void clickSave(ui::Button&) override { saveCard(); }
    void addFollowModel(const std::shared_ptr<IMDBAddFollowModel>& record) override;
    void deleteFollowsWithContentStrTimeString(const std::string& content, const std::string& time) override;
    // ---- form
    int numberOfRowsInSection(ui::TableView&, int) override { return 5; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    void scrollViewWillBeginDragging(ui::ScrollView&) override;
    // ---- fields
    bool shouldChangeCharacters(ui::TextField&, ui::TextRange range, const std::string&) override;
    void textFieldDidBeginEditing(ui::TextField&) override;
    void textFieldDidEndEditing(ui::TextField& field) override;
    bool textFieldShouldReturn(ui::TextField& field) override;
    bool shouldChangeText(ui::TextView&, ui::TextRange range, const std::string&) override;
    void textViewDidBeginEditing(ui::TextView&) override;
    void textViewDidEndEditing(ui::TextView& view) override;
    // ---- sheets
    void actionSheetClickedButtonAtIndex(IMActionSheet& sheet, int index) override;

    // Working fields.
    std::string name, tel, source, demand, data, timeStamp;
    std::shared_ptr<IMPrivateDatabaseManageObject> mb;
    FollowRows allFollowArray, followArr;
    int64_t followCount = 0;
    std::shared_ptr<IMUserMsgMgrObject> sendMsgObj;
    std::weak_ptr<ui::TableView> mainTab;
    std::weak_ptr<IMAddPeopleFootView> footView;
    std::shared_ptr<ui::View> bottomBar;
    std::shared_ptr<IMActionSheet> actionSheet;
    // The number the card is stored under (empty until it is): an edit updates that card.
    std::string storedTel;

    static bool isBlank(const std::string& text) { return !IMDataBaseCustomersProxy::usableTel(text); }

private:
    std::shared_ptr<IMCRMAddPeopleViewController> self();
    void setRightButtonOfStyle();
    void buildBottomBar();
    void showDeleteButtons(bool show);
    void scrollFormTo(double y);
    // Stores under `tel` every record that is not under it yet.
    void setUpDefaultNumberTo();
    void deleteDefaultNumNote();
    void deleteCard();
    unsigned style_ = Edit;
    double initialFooterHeight_ = 0;
    // The last save met a blank number: the telephone row is outlined until a save gets past it.
    bool telOutlined_ = false;
};
