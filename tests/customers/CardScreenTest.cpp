/*
 * Drives the customer card screen through its add, edit and detail styles and checks both what it
 * shows and what reaches the database. The fixture's helpers push a card onto the navigation
 * stack, read and fill its rows by index, press the right bar button and list the follow-up rows
 * in the footer. Stored records are usually inserted through the database proxies before the card
 * opens. Actions are followed by a settle or an advance of the clock, so that reloads, alerts and
 * screen changes have happened before the next check reads the views.
 */
#include "CardTestSupport.h"

#include "customers/card/IMAddPeopleFootView.h"
#include "customers/card/IMCRMAddPeopleCells.h"
#include "customers/card/IMCRMAddPeopleViewController.h"
#include "customers/follow/IMAddFollowViewController.h"
#include "customers/follow/IMFollowView.h"
#include "foundation/UrlOpener.h"
#include "render/Renderer.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TextView.h"
#include "widgets/buttons/IMButtons.h"
#include "widgets/text/IMTextFields.h"

#include <algorithm>

namespace {

// Builds a record in memory; nothing is stored until a test inserts it. The texts differ from a
// new card's defaults (求租 against 求购), so a stored value can't be mistaken for a default one.
std::shared_ptr<IMDataBaseCustomerModelObject> card(const std::string& tel, const std::string& name = "王先生") {
    auto row = std::make_shared<IMDataBaseCustomerModelObject>();
    row->tel = tel;
    row->name = name;
    row->source = std::string("从通讯录导入名片");
    row->demand = std::string("求租");
    row->data = std::string("老客户");
    return row;
}

// The type is fixed, so two records for one number differ just by time and content. Returned by
// value because the tests pass the address of their own copy to insertFollowData.
IMDBAddFollowModel follow(const std::string& tel, const std::string& time, const std::string& content) {
    IMDBAddFollowModel r;
    r.tel = tel, r.time = time, r.content = content, r.type = std::string("打电话");
    return r;
}

}  // namespace

// Holds a shared reference to the card on show, so tests can still inspect it after it leaves the
// navigation stack. Calling openNew or openStored again replaces that reference, and the helpers
// then act on the newer card.
class CardScreenTest : public CustomersTest {
protected:
    void show(std::shared_ptr<IMCRMAddPeopleViewController> card) {
        screen = std::move(card);
        navigation->pushViewController(screen, false);
        ui::drive::settle();
    }
    // The style is set before the push, so the card already has it when its view comes on screen.
    void openNew(unsigned style = IMCRMAddPeopleViewController::Add) {
        auto s = IMCRMAddPeopleViewController::init();
        s->setShowStateStyle(style);
        show(s);
    }
    // Reads the record back from the database instead of reusing the object a test inserted, so
    // the card starts from what was really stored. A failed ASSERT in here leaves this helper but
    // not the calling test, and screen then keeps its earlier value.
    void openStored(const std::string& tel, unsigned style) {
        auto rows = db->customerProxy->selectCustomerDataBy(tel);
        ASSERT_TRUE(rows && !rows->empty());
        show(IMCRMAddPeopleViewController::cardForRecord(rows->front(), style));
    }
    // mainTab is a weak reference, and the temporary lock is gone once this returns. The table
    // must therefore be kept alive by the card's views for as long as the result is used.
    ui::TableView& form() { return *screen->mainTab.lock(); }
    // Works for rows built from IMCRMAddPeopleCell, such as 0 (name) and 2 (telephone). For
    // another kind of cell the cast gives null and the dereference is undefined, so read those
    // rows with valueOf.
    IMCustomTextField& field(int row) {
        return *dynamic_cast<IMCRMAddPeopleCell*>(form().cellForRowAtIndexPath({0, row}))->textField;
    }
    std::string valueOf(int row) {
        ui::drive::settle();
        auto* cell = form().cellForRowAtIndexPath({0, row});
        if (auto* c = dynamic_cast<IMCRMAddPeopleCell*>(cell)) return c->textField->text();
        if (auto* c = dynamic_cast<IMCRMAddPeopleInnerLbCell*>(cell)) return c->valueLabel->text();
        if (auto* c = dynamic_cast<IMCRMAddPeopleSheetCell*>(cell)) return c->valueLabel->text();
        if (auto* c = dynamic_cast<IMCRMAddPeopleTextViewCell*>(cell)) return c->textView->text();
        return "<none>";
    }
    // Clears the field so the value replaces the old text. The number of characters the field
    // accepted is dropped here; FieldLimits checks that count.
    void typeInto(int row, const std::string& value) {
        auto& f = field(row);
        f.setText("");
        ui::drive::type(f, value);
    }
    // Saves in the Add and Edit styles. In the Detail style the same button opens the edit and
    // delete sheet instead.
    void save() {
        screen->clickRightButton();
        ui::drive::settle();
    }
    // The follow-up rows from the top: content, time.
    std::vector<std::string> rows() {
        // Collects the follow-up views among the footer's other subviews and sorts them by y,
        // because the order of subviews need not be the order on screen.
        std::vector<IMFollowView*> views;
        for (const auto& sub : screen->footView.lock()->subviews())
            if (auto* v = dynamic_cast<IMFollowView*>(sub.get())) views.push_back(v);
        std::sort(views.begin(), views.end(), [](auto* a, auto* b) { return a->frame().y() < b->frame().y(); });
        std::vector<std::string> out;
        for (auto* v : views) out.push_back(v->contenLb->text());
        return out;
    }
    // Returns the first match, or null if there is none. Most callers dereference the result at
    // once, so the content has to be on show and unique within the card.
    IMFollowView* rowShowing(const std::string& content) {
        for (const auto& sub : screen->footView.lock()->subviews())
            if (auto* v = dynamic_cast<IMFollowView*>(sub.get()); v && v->contenLb->text() == content) return v;
        return nullptr;
    }
    // A query without a result counts as 0, the same as one that returns an empty list.
    size_t followsUnder(const std::string& tel) {
        return db->followProxy->selectFollowDataBy(tel).value_or(FollowRows{}).size();
    }
    std::shared_ptr<IMCRMAddPeopleViewController> screen;
};

TEST_F(CardScreenTest, NewCardWithBlanksStoresTheNumberAndDefaultsThenShowsItsDetail) {
    setTime(15, 30);
    openNew();
    EXPECT_EQ(screen->title(), "添加客户");
    EXPECT_EQ(valueOf(1), "手动添加名片");
    EXPECT_EQ(valueOf(3), "求购");
    EXPECT_EQ(form().rectForRowAtIndexPath({0, 0}).height(), 45);
    EXPECT_EQ(form().rectForRowAtIndexPath({0, 4}).height(), 60);
    // A new card starts with one origin record, whose content equals the source shown in row 1.
    EXPECT_EQ(rows(), (std::vector<std::string>{"手动添加名片"}));
    EXPECT_EQ(followsUnder("10000"), 0u) << "the default record waits in the card, not under the placeholder";
    ui::Renderer::saveScreenshotIfRequested(*window, "customer-card-add");

    typeInto(2, "13800000000");
    save();
    auto stored = db->customerProxy->selectCustomerDataBy(std::string("13800000000"));
    ASSERT_TRUE(stored && stored->size() == 1);
    const auto& row = *stored->front();
    // The name was left blank, so the telephone number is stored in its place.
    EXPECT_EQ(row.name, "13800000000");
    EXPECT_EQ(row.source, "手动添加名片");
    EXPECT_EQ(row.demand, "求购");
    EXPECT_EQ(row.data, "");
    // 24-hour hours: saved at 15:30, not 03:30.
    EXPECT_EQ(row.timestamp, "2015-06-03 15:30");
    // Saving moves the waiting origin record under the typed number. Its time holds the date
    // alone, while the card's timestamp also has hours and minutes.
    auto records = db->followProxy->selectFollowDataBy(std::string("13800000000"));
    ASSERT_TRUE(records && records->size() == 1);
    EXPECT_EQ(records->front()->time, "2015-06-03");
    EXPECT_EQ(records->front()->type, "打电话");
    EXPECT_EQ(records->front()->content, "手动添加名片");

    EXPECT_TRUE(shows(text("addpeople_success")));
    // The same screen object turns into the detail card: fields lock, the call button and bottom
    // bar appear, and the footer's save button goes.
    EXPECT_EQ(screen->showStateStyle(), IMCRMAddPeopleViewController::Detail);
    EXPECT_EQ(screen->title(), "客户详情");
    EXPECT_FALSE(field(2).isEnabled());
    EXPECT_FALSE(dynamic_cast<IMCRMAddPeopleCell*>(form().cellForRowAtIndexPath({0, 2}))->callButton->isHidden());
    EXPECT_TRUE(screen->footView.lock()->saveBtn->isHidden());
    ASSERT_TRUE(screen->bottomBar);
    EXPECT_EQ(screen->bottomBar->frame().height(), 48);
    EXPECT_TRUE(shows(text("send_message_btn")));
    ui::drive::advance(2.5);
    ui::Renderer::saveScreenshotIfRequested(*window, "customer-card-detail");
}

TEST_F(CardScreenTest, CardFromTheChatHasNoNumberSoSavingOutlinesTheField) {
    // tel is left unset, so row 2 comes up empty and the first save has to be refused.
    auto record = std::make_shared<IMDataBaseCustomerModelObject>();
    record->name = std::string("李娜");
    record->source = std::string("通过Ostrel建立名片");
    record->demand = std::string("求购");
    show(IMCRMAddPeopleViewController::cardForRecord(record, IMCRMAddPeopleViewController::Add));
    EXPECT_EQ(valueOf(0), "李娜");
    EXPECT_EQ(valueOf(1), "通过Ostrel建立名片");
    EXPECT_EQ(valueOf(2), "");
    save();
    // The refusal shows in three ways: a border on the telephone field, the focus moved into it
    // and a message. Nothing is written.
    EXPECT_EQ(field(2).layer().borderWidth(), 1.0);
    EXPECT_TRUE(field(2).isFirstResponder());
    EXPECT_TRUE(shows(text("addpeople_tel_empty")));
    EXPECT_TRUE(db->customerProxy->selectAllCustomerData().empty());

    // The name and telephone rows share their cells' identifier: a reload (a hand-written demand)
    // leaves the outline on the telephone row.
    ui::drive::advance(2.5);
    // Accepting the hand-written demand with nothing typed is enough here; the step is needed for
    // the reload it causes.
    ASSERT_TRUE(ui::drive::selectRow(form(), {0, 3}));
    ASSERT_TRUE(tapSheetButton(text("demand_hand_write")));
    ui::drive::advance(0.5);
    ASSERT_TRUE(ui::drive::tapAlertButton("好"));
    ui::drive::advance(0.5);
    EXPECT_EQ(valueOf(0), "李娜");
    // Both fields are checked because a reused cell could carry the border from row 2 to row 0, or
    // lose it on the way.
    EXPECT_EQ(field(0).layer().borderWidth(), 0.0);
    EXPECT_EQ(field(2).layer().borderWidth(), 1.0);
    EXPECT_EQ(field(2).layer().borderColor(), ui::Color::red());

    // Given a number, the outline goes, also after the reload into the detail style, and the card
    // is stored with its origin record.
    typeInto(2, "13900000000");
    save();
    EXPECT_EQ(field(0).layer().borderWidth(), 0.0);
    EXPECT_EQ(field(2).layer().borderWidth(), 0.0);
    EXPECT_EQ(db->customerProxy->selectAllCustomerData().size(), 1u);
    auto records = db->followProxy->selectFollowDataBy(std::string("13900000000")).value_or(FollowRows{});
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->content, "通过Ostrel建立名片");
}

TEST_F(CardScreenTest, NumberAlreadyStoredRefusesTheNewCardAndItsRecords) {
    // Inserted directly, so this number has a card but no follow-ups. The 0 expected below thus
    // shows that the refused card's origin record wasn't written either.
    ASSERT_TRUE(db->customerProxy->insertCustomerData(card("111").get()));
    openNew();
    typeInto(0, "张三");
    typeInto(2, "111");
    save();
    EXPECT_TRUE(shows("该电话号码已经存在!"));
    EXPECT_EQ(db->customerProxy->selectAllCustomerData().size(), 1u);
    EXPECT_EQ(followsUnder("111"), 0u);
    EXPECT_EQ(screen->showStateStyle(), IMCRMAddPeopleViewController::Add);
}

TEST_F(CardScreenTest, EditingTheNumberMovesTheCardAndAllItsRecords) {
    ASSERT_TRUE(db->customerProxy->insertCustomerData(card("111").get()));
    // The loop variable is a copy because the elements of a braced list are const, and the insert
    // gets the address of a modifiable object.
    for (auto r : {follow("111", "2015-06-01", "见面谈"), follow("111", "2015-06-02", "签合同"),
                   follow("333", "2015-06-02", "见面谈")})
        ASSERT_TRUE(db->followProxy->insertFollowData(&r));
    openStored("111", IMCRMAddPeopleViewController::Edit);
    EXPECT_EQ(screen->title(), "编辑客户");
    EXPECT_EQ(valueOf(3), "求租");
    EXPECT_EQ(valueOf(4), "老客户");
    typeInto(2, "222");
    save();
    EXPECT_TRUE(shows("保存成功!"));
    // The size converts to bool, so this expects that no card is left under the old number.
    EXPECT_FALSE(db->customerProxy->selectCustomerDataBy(std::string("111")).value_or(CustomerRows{}).size());
    auto moved = db->customerProxy->selectCustomerDataBy(std::string("222")).value_or(CustomerRows{});
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0]->name, "王先生");
    EXPECT_EQ(moved[0]->data, "老客户");
    // Both records of 111 follow the card to 222: 2 under the new number, 0 under the old one, and
    // the 1 under 333 is untouched.
    EXPECT_EQ(followsUnder("222"), 2u);
    EXPECT_EQ(followsUnder("111"), 0u);
    EXPECT_EQ(followsUnder("333"), 1u) << "another card's record stays";
    EXPECT_EQ(screen->showStateStyle(), IMCRMAddPeopleViewController::Detail);

    // A card deleted meanwhile: the update changes nothing and says so.
    ui::drive::advance(2.5);
    // The successful save left the card in the Detail style, so it has to go back to editing
    // before it can be saved again.
    screen->switchToEditPattern();
    // Carries nothing but the number, which is what picks the card to delete. The screen isn't
    // told and still holds its own copy.
    IMDataBaseCustomerModelObject gone;
    gone.tel = std::string("222");
    ASSERT_TRUE(db->customerProxy->deleteCustomerData(&gone));
    typeInto(0, "王总");
    save();
    EXPECT_TRUE(shows("保存失败!"));
    EXPECT_EQ(screen->showStateStyle(), IMCRMAddPeopleViewController::Edit);
}

TEST_F(CardScreenTest, RowsShowTheRecordsAddedLastOnTopAndDeletingSparesOtherCards) {
    ASSERT_TRUE(db->customerProxy->insertCustomerData(card("111").get()));
    // The 六月 record exists under both numbers with the same date, so a delete that matched on date
    // or content alone would also hit card 222.
    for (auto r : {follow("111", "2015-05-01", "五月"), follow("111", "2015-05-20", "月中"),
                   follow("111", "2015-06-01", "六月"), follow("222", "2015-06-01", "六月")})
        ASSERT_TRUE(db->followProxy->insertFollowData(&r));
    openStored("111", IMCRMAddPeopleViewController::Edit);
    // Added in this visit through the follow-up screen, under the card's own number.
    screen->addFollowClick();
    ui::drive::settle();
    auto* follow = dynamic_cast<IMAddFollowViewController*>(navigation->topViewController());
    ASSERT_TRUE(follow);
    // An existing card hands over its own number, next to the placeholder 10000 that a new card
    // would use.
    EXPECT_EQ(follow->phoneNum, "111");
    EXPECT_EQ(follow->defaultPhoneNum, "10000");
    follow->content = "回访";
    follow->saveFollow();
    ui::drive::advance(1);
    EXPECT_EQ(navigation->topViewController(), screen.get());
    // The record from this visit comes first and the stored ones follow from the earliest date to
    // the latest.
    EXPECT_EQ(rows(), (std::vector<std::string>{"回访", "五月", "月中", "六月"}));
    auto footer = screen->footView.lock();
    // Each row takes 80 points and the rest of the footer 100, so four rows give 420. The first
    // row starts at 40 and the fourth at 40 + 3 * 80 = 280; the save button starts at 420 - 65 =
    // 355.
    EXPECT_EQ(footer->frame().height(), 80 * 4 + 100);
    EXPECT_EQ(rowShowing("回访")->frame(), (ui::Rect{40, 40, 280, 60}));
    EXPECT_EQ(rowShowing("六月")->frame(), (ui::Rect{40, 40 + 240, 280, 60}));
    EXPECT_EQ(footer->saveBtn->frame(), (ui::Rect{10, 420 - 65, 300, 45}));
    EXPECT_FALSE(rowShowing("六月")->delBtn->isHidden());
    // "添加跟进"'s icon: its left inset of 15 moves the centred picture half that, as the phone does.
    const auto& add = *footer->addFollowBtn;
    EXPECT_EQ(add.imageView().frame().maxX(), add.titleLabel().frame().x() - 7.5);
    ui::drive::advance(2.5);
    ui::Renderer::saveScreenshotIfRequested(*window, "customer-card-edit");

    rowShowing("六月")->delBtn->sendActionsForControlEvents(ui::TouchUpInside);
    EXPECT_TRUE(shows("是否要删除2015-06-01的跟进记录"));
    ASSERT_TRUE(ui::drive::tapAlertButton("确定"));
    ui::drive::advance(0.5);
    EXPECT_TRUE(shows("删除成功"));
    ui::drive::advance(2.5);
    EXPECT_EQ(rows(), (std::vector<std::string>{"回访", "五月", "月中"}));
    // Three stored records plus the added one, less the deleted one, leave 3. The added record was
    // therefore stored at once, without saving the card.
    EXPECT_EQ(followsUnder("111"), 3u);
    EXPECT_EQ(followsUnder("222"), 1u);
}

TEST_F(CardScreenTest, DeletingTheLastRecordLeavesNoRowAndOriginRecordsCannotBeDeleted) {
    ASSERT_TRUE(db->customerProxy->insertCustomerData(card("111").get()));
    auto r = follow("111", "2015-06-01", "见面谈");
    ASSERT_TRUE(db->followProxy->insertFollowData(&r));
    // Has the same number and type as the record above; the content marks it as an origin record,
    // and its delete button stays hidden even in the Edit style.
    auto origin = follow("111", "2015-05-01", "从通讯录导入名片");
    ASSERT_TRUE(db->followProxy->insertFollowData(&origin));
    openStored("111", IMCRMAddPeopleViewController::Edit);
    EXPECT_TRUE(rowShowing("从通讯录导入名片")->delBtn->isHidden());
    rowShowing("见面谈")->delBtn->sendActionsForControlEvents(ui::TouchUpInside);
    ASSERT_TRUE(ui::drive::tapAlertButton("确定"));
    ui::drive::advance(0.5);
    ui::drive::advance(2.5);
    EXPECT_EQ(rows(), (std::vector<std::string>{"从通讯录导入名片"}));

    // With the origin record gone too (stored under another card), the list empties.
    screen->allFollowArray.clear();
    screen->refreshFollowData();
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(screen->footView.lock()->frame().height(), IMAddPeopleFootView::initialHeight());
}

TEST_F(CardScreenTest, DeletingTheOnlyRecordEmptiesTheList) {
    ASSERT_TRUE(db->customerProxy->insertCustomerData(card("111").get()));
    auto r = follow("111", "2015-06-01", "见面谈");
    ASSERT_TRUE(db->followProxy->insertFollowData(&r));
    openStored("111", IMCRMAddPeopleViewController::Edit);
    ASSERT_EQ(rows(), std::vector<std::string>{"见面谈"});
    // Goes through a driver tap, where the tests above send the button's action directly, so the
    // button must also be reachable on screen.
    ASSERT_TRUE(ui::drive::tap(*rowShowing("见面谈")->delBtn));
    ASSERT_TRUE(ui::drive::tapAlertButton("确定"));
    ui::drive::advance(0.5);
    EXPECT_TRUE(shows("删除成功"));
    ui::drive::advance(2.5);
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(screen->footView.lock()->frame().height(), IMAddPeopleFootView::initialHeight());
    EXPECT_EQ(followsUnder("111"), 0u);
}

TEST_F(CardScreenTest, CallButtonDialsTheCleanedNumber) {
    struct Case {
        const char* tel;
        std::vector<std::string> opened;
    };
    // The space and hyphen are dropped, so "138 0000-0001" opens telprompt:13800000001. A text
    // without digits leaves nothing to dial: the button is still shown, but no address is opened.
    for (const Case& c : {Case{"138 0000-0001", {"telprompt:13800000001"}}, Case{"无号码", {}}}) {
        // The opener is shared by the whole process and records what it was asked to open.
        // Clearing it per case keeps one case's result out of the next, and the clear after the
        // loop does the same for later tests.
        fd::UrlOpener::shared().clear();
        ASSERT_TRUE(db->customerProxy->insertCustomerData(card(c.tel).get()));
        openStored(c.tel, IMCRMAddPeopleViewController::Detail);
        auto& call = *dynamic_cast<IMCRMAddPeopleCell*>(form().cellForRowAtIndexPath({0, 2}))->callButton;
        ASSERT_FALSE(call.isHidden());
        ASSERT_TRUE(ui::drive::tap(call));
        EXPECT_EQ(fd::UrlOpener::shared().opened(), c.opened) << c.tel;
    }
    fd::UrlOpener::shared().clear();
}

TEST_F(CardScreenTest, RecordsOfAnAbandonedNewCardAreNotKept) {
    openNew();
    screen->addFollowClick();
    ui::drive::settle();
    auto* follow = dynamic_cast<IMAddFollowViewController*>(navigation->topViewController());
    ASSERT_TRUE(follow);
    // Without a number of its own, a new card passes the placeholder to the follow-up screen.
    EXPECT_EQ(follow->phoneNum, "10000");
    follow->saveFollow();
    ui::drive::advance(1);
    // The origin record and the added one are both on show while the database has neither; they
    // wait in the card until it is saved.
    EXPECT_EQ(rows().size(), 2u);
    EXPECT_EQ(followsUnder("10000"), 0u);
    screen->backAction();
    ui::drive::advance(1);
    // Drops the test's own reference so the card can be destroyed. Counting again afterwards
    // catches a write made while the card goes away.
    screen.reset();
    ui::drive::settle();
    EXPECT_EQ(followsUnder("10000"), 0u);
    EXPECT_TRUE(db->customerProxy->selectAllCustomerData().empty());
}

TEST_F(CardScreenTest, DemandSheetAndHandWrittenDemand) {
    openNew();
    ASSERT_TRUE(ui::drive::selectRow(form(), {0, 3}));
    ASSERT_TRUE(tapSheetButton(text("demand_sell")));
    ui::drive::advance(0.5);
    // The choice has to reach both the card's demand value, which saving uses, and the visible
    // row.
    EXPECT_EQ(screen->demand, text("demand_sell"));
    EXPECT_EQ(valueOf(3), text("demand_sell"));
    ASSERT_TRUE(ui::drive::selectRow(form(), {0, 3}));
    ASSERT_TRUE(tapSheetButton(text("demand_hand_write")));
    ui::drive::advance(0.5);
    // The alert's input is found by its tag in the current key window, since the test has no other
    // handle on it.
    auto* input = dynamic_cast<ui::TextField*>(ui::drive::keyWindow()->viewWithTag(IMUIUtility::kInputFieldTag));
    ASSERT_TRUE(input);
    EXPECT_EQ(input->placeholder(), "手动填写");
    ui::drive::type(*input, "求租写字楼");
    ASSERT_TRUE(ui::drive::tapAlertButton("好"));
    ui::drive::advance(0.5);
    EXPECT_EQ(screen->demand, "求租写字楼");
    EXPECT_EQ(valueOf(3), "求租写字楼");
}

TEST_F(CardScreenTest, FieldLimits) {
    openNew();
    auto& name = field(0);
    // type returns how many characters were accepted: of 25 typed, the name field takes 20.
    EXPECT_EQ(ui::drive::type(name, std::string(25, 'a')), 20u);
    auto* memo = dynamic_cast<IMCRMAddPeopleTextViewCell*>(form().cellForRowAtIndexPath({0, 4}))->textView.get();
    // The memo accepts all 151 characters. The next one is refused and also takes the focus away
    // from the text view.
    EXPECT_EQ(ui::drive::type(*memo, std::string(151, 'b')), 151u);
    EXPECT_EQ(ui::drive::type(*memo, "c"), 0u);
    EXPECT_FALSE(memo->isFirstResponder());
}

TEST_F(CardScreenTest, DetailMenuEditsOrDeletesTheCardWithItsRecords) {
    ASSERT_TRUE(db->customerProxy->insertCustomerData(card("111").get()));
    auto r = follow("111", "2015-06-01", "见面谈");
    ASSERT_TRUE(db->followProxy->insertFollowData(&r));
    openStored("111", IMCRMAddPeopleViewController::Detail);
    EXPECT_EQ(screen->title(), "客户详情");
    // Delete buttons on follow-ups belong to editing: hidden here, shown once the menu switches
    // the card to the Edit style.
    EXPECT_TRUE(rowShowing("见面谈")->delBtn->isHidden());
    EXPECT_FALSE(field(0).isEnabled());

    screen->clickRightButton();
    ASSERT_TRUE(tapSheetButton(text("people_detail_sheet_edit")));
    ui::drive::advance(0.5);
    EXPECT_EQ(screen->title(), "编辑客户");
    EXPECT_TRUE(field(0).isEnabled());
    EXPECT_FALSE(screen->bottomBar);
    EXPECT_FALSE(rowShowing("见面谈")->delBtn->isHidden());
    // Leaving an edit asks first.
    screen->backAction();
    EXPECT_TRUE(shows("确定放弃编辑吗?"));
    // Declining keeps the card on top and still in the Edit style, so the save below is a real
    // save.
    ASSERT_TRUE(ui::drive::tapAlertButton("取消"));
    ui::drive::advance(0.5);
    EXPECT_EQ(navigation->topViewController(), screen.get());
    // Saves under the unchanged number, which must not be refused as already stored. The card has
    // to return to the Detail style, or the next press would not open the sheet.
    save();
    ui::drive::advance(2.5);

    screen->clickRightButton();
    ASSERT_TRUE(tapSheetButton(text("people_detail_sheet_delete")));
    ui::drive::advance(0.5);
    EXPECT_TRUE(shows("确定删除该条记录"));
    ASSERT_TRUE(ui::drive::tapAlertButton("确定"));
    ui::drive::advance(0.5);
    EXPECT_TRUE(shows("删除成功!"));
    EXPECT_TRUE(db->customerProxy->selectAllCustomerData().empty());
    EXPECT_EQ(followsUnder("111"), 0u);
    // The card leaves the navigation stack by itself some time after the message, so the clock has
    // to move on before the check.
    ui::drive::advance(3);
    EXPECT_NE(navigation->topViewController(), screen.get());
}
