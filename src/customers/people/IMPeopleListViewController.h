#pragma once

#include "customers/people/IMPeopleListCell.h"
#include "customers/contacts/IMPeopleImportChoice.h"
#include "foundation/ObserverToken.h"
#include "ui/MessageComposeViewController.h"
#include "ui/TableView.h"
#include "widgets/IMBaseViewController.h"

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class IMIconBtnView;
class IMUserMsgMgrObject;
namespace ui {
class Button;
}

// A checklist of people (name and number): style 0 sends the ticked ones a group text
// message, style 1 imports them as customer cards.
class IMPeopleListViewController : public IMBaseViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate,
                                   public ui::MessageComposeViewControllerDelegate,
                                   public BtnClickPro {
public:
    enum Style : unsigned { ChooseRecipients = 0, Import = 1 };
    static constexpr const char* kImportAllPeople = "ImportAllPeople";
    static constexpr const char* kCellIdentifier = "PeopleListCellIdentifiter";
    static constexpr const char* kCardSource = "从通讯录添加名片";
    static constexpr const char* kCardDemand = "求购";
    static constexpr double kRowHeight = 45, kBarHeight = 48;

    using Row = IMPeopleImportChoice::Row;

    // One row per number of `phones`, in that order, named by `names`.
    static std::shared_ptr<IMPeopleListViewController> initWithPeopleListArrayPeopleListDic(
        const std::vector<std::string>& phones, const std::unordered_map<std::string, std::string>& names);
    // One row per entry of `names`.
    static std::shared_ptr<IMPeopleListViewController> initWithPeopleListDic(
        const std::unordered_map<std::string, std::string>& names);
    ~IMPeopleListViewController() override;
    std::string typeName() const override { return "IMPeopleListViewController"; }

    // Set by the opener after the initialiser and before the view loads.
    unsigned style() const { return style_; }
    void setStyle(unsigned style) { style_ = style; }

    void viewDidLoad() override;

    // ---- bottom bar
    void sendAll();
    void sendAllFromButton(ui::Button&) { sendAll(); }
    void selectAllClick();
    void importPeople();
    // The "ImportAllPeople" notification.
    void addAllPeople();

    // ---- rows
    void buttonClickRowIndex(ui::Button& box, int64_t row) override;
    int numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(peopleListArray.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return kRowHeight; }
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    void messageComposeViewControllerDidFinishWithResult(ui::MessageComposeViewController& composer,
                                                         ui::MessageComposeResult result) override;

    // Ticked rows, select-all state and, in style 1, the cards to import.
    const IMPeopleImportChoice& choice() const { return *choice_; }
    bool selectAll() const { return choice_->selectsAll(); }

    std::unordered_map<std::string, std::string> peopleListDic;
    std::vector<Row> peopleListArray;
    std::vector<std::string> peoplePhoneNumArray;
    // Style 0: the number of every ticked row.
    std::map<int64_t, std::string> peopleSelectListDic;
    std::shared_ptr<IMUserMsgMgrObject> sendMsgObj;
    std::weak_ptr<ui::TableView> mainTab;
    std::weak_ptr<ui::Button> selectAllBtn;
    std::weak_ptr<ui::Button> importBtn;
    std::weak_ptr<IMIconBtnView> sendMsgbtnView;

private:
    void buildRows();
    void toggleRow(int64_t row, ui::Button& box);
    void reSetSendMsgBtnIcon();
    void reSetImportBtnIcon();
    unsigned style_ = ChooseRecipients;
    std::unique_ptr<IMPeopleImportChoice> choice_;
    fd::ObserverToken observer_;
};
