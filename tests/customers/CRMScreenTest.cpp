/*
 * Drives the customer screen through taps and typing inside a real tab bar, covering the address
 * book contacts, the stored cards, search, calls, messages and import. A test normally fills the
 * shared address book and the card database first and then shows the tab, since the screen reads
 * both when it appears. Cards written later become visible only after the screen appears again or
 * the segment is switched. Results are read back from the visible cells, the top of the navigation
 * stack and the recorded URLs.
 */
#include "CustomersPeerTest.h"

#include "customers/card/IMCRMAddPeopleViewController.h"
#include "customers/crm/IMCRMEmptyView.h"
#include "customers/crm/IMCRMViewController.h"
#include "customers/crm/IMSearchBlackView.h"
#include "customers/crm/IMSmartRecommendViewController.h"
#include "customers/people/IMPeopleListViewController.h"
#include "foundation/UrlOpener.h"
#include "render/Renderer.h"
#include "services/AddressBook.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/TabBar.h"
#include "ui/TabBarController.h"

namespace {

// Builds a person with at most one number. An empty phone gives a person with no numbers at all,
// not one with a blank number.
fd::AddressBookPerson crmPerson(const std::string& last, const std::string& first, const std::string& phone) {
    return {last, "", first, phone.empty() ? std::vector<std::string>{} : std::vector<std::string>{phone}};
}

// Listed in an order that differs from the sorted one (Alice, 李四, 张三), so a missing sort shows.
// The number of 李四 has spaces on purpose, to test exact matching.
const std::vector<fd::AddressBookPerson> kCrmThreePeople = {
    crmPerson("张", "三", "13800000001"), crmPerson("李", "四", "138 0000 0003"), crmPerson("", "Alice", "13800000002")};

}  // namespace

// The customer screen at the root of the second tab of a tab bar of the test's own.
class CRMScreenTest : public CustomersPeerTest {
protected:
    void SetUp() override {
        CustomersPeerTest::SetUp();
        // The address book and the URL opener are shared by the whole process, so what an earlier
        // test left in them is dropped before the screen is built.
        fd::AddressBook::shared().reset();
        fd::UrlOpener::shared().clear();
        screen = IMCRMViewController::init();
        auto other = std::make_shared<ui::ViewController>();
        other->setTitle("工作台");
        crmNavigation = std::make_shared<ui::NavigationController>(screen);
        crmNavigation->tabBarItem().title = "客户";
        tabs = std::make_shared<ui::TabBarController>();
        auto otherNavigation = std::make_shared<ui::NavigationController>(other);
        otherNavigation->tabBarItem().title = "工作台";
        // The customer tab comes second, so a test can still prepare the address book and the
        // database before the screen first appears.
        tabs->setViewControllers({otherNavigation, crmNavigation});
        window->setRootViewController(tabs);
        ui::drive::settle();
    }
    void TearDown() override {
        // The peer stops before the screens are released, and the base class is torn down last
        // because SetUp started with it.
        stopPeer();
        tabs.reset();
        crmNavigation.reset();
        screen.reset();
        fd::AddressBook::shared().reset();
        fd::UrlOpener::shared().clear();
        CustomersPeerTest::TearDown();
    }
    // Taps a tab by its title and waits until the address book's read is over.
    bool tapTab(const std::string& title) {
        // Returns false when no button has this title. It only taps, so a test can look at the
        // loading view while the read is still running.
        for (auto* button : ui::drive::findAll<ui::TabBarButton>(tabs->tabBar()))
            if (button->item().title == title) return ui::drive::tap(*button);
        return false;
    }
    // Taps the tab and then runs the main loop until the loading view is gone, for ten seconds at
    // most. Use it when the test needs the finished list.
    void showTab(const std::string& title) {
        ASSERT_TRUE(tapTab(title));
        ASSERT_TRUE(fd::RunLoop::main().runUntil([] { return IMUIUtility::loadingView() == nullptr; }, 10));
        ui::drive::settle();
    }
    void showCustomers() { showTab("客户"); }
    void selectSegment(int index) {
        auto control = screen->segCtr.lock();
        ASSERT_TRUE(control);
        const ui::Rect f = ui::drive::frameInWindow(*control);
        // Taps the middle of the wanted half: in a control 200 wide that is 50 from its left edge
        // for segment 0 and 150 for segment 1.
        ASSERT_TRUE(ui::drive::tapAt({f.x() + f.width() * (index == 0 ? 0.25 : 0.75), f.midY()}));
        ui::drive::settle();
    }
    // Writes straight to the database and does not tell the screen, so a list already showing
    // stays as it was until it is read again.
    void storeCard(const std::string& tel, const std::string& name, const std::string& demand,
                   const std::string& timestamp, const std::string& source = "手动添加名片") {
        IMDataBaseCustomerModelObject row;
        row.tel = tel, row.name = name, row.demand = demand, row.timestamp = timestamp, row.source = source;
        ASSERT_TRUE(db->customerProxy->insertCustomerData(&row));
    }
    // Null while an empty view stands in place of the table. The pointer does not keep the table
    // alive, so fetch it again after anything that may rebuild the list.
    ui::TableView* list() { return screen->mainTab.lock().get(); }
    // Returns -1 when there is no table, which keeps that case apart from a table with 0 rows.
    int rowCount() { return list() ? list()->numberOfRowsInSection(0) : -1; }
    // Null when the row holds the other kind of cell, which is how shownNames tells contacts from
    // cards.
    IMContractListCell* contactRow(int row) {
        return dynamic_cast<IMContractListCell*>(list()->cellForRowAtIndexPath({0, row}));
    }
    IMClientListCell* cardRow(int row) { return dynamic_cast<IMClientListCell*>(list()->cellForRowAtIndexPath({0, row})); }
    // Works on either segment, because a row passes just one of the two casts. Without a table the
    // count is -1 and the result is empty.
    std::vector<std::string> shownNames() {
        std::vector<std::string> out;
        for (int i = 0; i < rowCount(); ++i) {
            if (auto* c = contactRow(i)) out.push_back(c->nameLabel->text());
            if (auto* c = cardRow(i)) out.push_back(c->nameLabel->text());
        }
        return out;
    }
    // Each segment has its own header with its own search field, so this must be called again
    // after a switch.
    IMCRMCustomerView& bar() {
        return *(screen->selIndex == 0 ? screen->leftAboveView : screen->rightAboveView).lock();
    }
    void typeSearch(const std::string& keyword) {
        auto& field = *bar().searchField;
        // Emptied first so that the new keyword does not join on to the previous one.
        field.setText("");
        ui::drive::type(field, keyword);
        ui::drive::settle();
    }
    // Finding the view is not enough, since a label may stay in the tree while hidden.
    bool showsText(const std::string& text) {
        auto* view = ui::drive::findByText(*window, text);
        return view && ui::drive::isVisible(*view);
    }
    // Null unless the people list is on top of the stack, so asserting on it also proves that the
    // push took place.
    IMPeopleListViewController* peopleList() {
        return dynamic_cast<IMPeopleListViewController*>(crmNavigation->topViewController());
    }
    IMCRMAddPeopleViewController* cardScreen() {
        return dynamic_cast<IMCRMAddPeopleViewController*>(crmNavigation->topViewController());
    }
    bool tabBarShows() { return ui::drive::isVisible(tabs->tabBar()); }

    std::shared_ptr<IMCRMViewController> screen;
    std::shared_ptr<ui::NavigationController> crmNavigation;
    std::shared_ptr<ui::TabBarController> tabs;
};

TEST_F(CRMScreenTest, RefusedBookShowsTheEmptyViewUntilAReadOnAppearingGivesContacts) {
    auto& book = fd::AddressBook::shared();
    book.setPeople(kCrmThreePeople);
    book.setAccess(fd::AddressBookAccess::Denied);
    // Holds the answer back so that the loading view can be seen before the read ends.
    book.setAnswersLater(true);
    ASSERT_TRUE(tapTab("客户"));
    EXPECT_TRUE(IMUIUtility::loadingView()) << "the loading view covers the read";
    ASSERT_TRUE(fd::RunLoop::main().runUntil([&] { return book.pendingRequestCount() == 1; }, 10));
    book.answerPendingRequests();
    ASSERT_TRUE(fd::RunLoop::main().runUntil([] { return IMUIUtility::loadingView() == nullptr; }, 10));
    ui::drive::settle();
    EXPECT_EQ(screen->title(), text("crm_title"));
    EXPECT_TRUE(showsText(IMCRMEmptyView::kTitle));
    EXPECT_TRUE(showsText(IMCRMEmptyView::kDetail));
    EXPECT_TRUE(screen->isEmptyView);
    // The table is missing altogether here, unlike the case of a readable book with no usable
    // people, which gives an empty table.
    EXPECT_EQ(list(), nullptr);
    // The group message does nothing without contacts.
    bar().sendAll();
    EXPECT_EQ(crmNavigation->topViewController(), screen.get());
    ui::Renderer::saveScreenshotIfRequested(*window, "customer-tab-no-book");

    // Coming back reads again.
    book.setAnswersLater(false);
    book.setAccess(fd::AddressBookAccess::Granted);
    showTab("工作台");
    showCustomers();
    EXPECT_FALSE(screen->isEmptyView);
    EXPECT_FALSE(showsText(IMCRMEmptyView::kTitle));
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"Alice", "李四", "张三"}));
    // Once there are contacts the book is not read again.
    auto opens = [&] {
        const auto calls = book.calls();
        return std::count(calls.begin(), calls.end(), "open");
    };
    const auto opened = opens();
    showTab("工作台");
    showCustomers();
    EXPECT_EQ(opens(), opened);
}

TEST_F(CRMScreenTest, ContactsAreSortedByTransliterationAndUnusablePeopleLeaveAnEmptyList) {
    auto& book = fd::AddressBook::shared();
    // None of the three can be listed: the first has no name, the second no number, and the third
    // has only the texts "NULL" and "(null)" for a name.
    book.setPeople({crmPerson("", "", "13800000009"), crmPerson("王", "五", ""), crmPerson("NULL", "(null)", "1")});
    showCustomers();
    ASSERT_TRUE(list()) << "an empty list, not the empty view";
    EXPECT_EQ(rowCount(), 0);
    EXPECT_FALSE(showsText(IMCRMEmptyView::kTitle));

    // Still empty, so the next appearance reads again.
    book.setPeople(kCrmThreePeople);
    showTab("工作台");
    showCustomers();
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"Alice", "李四", "张三"}));
    // Same order as the names, with the spaces of the second number kept as the book has them.
    EXPECT_EQ(screen->listData().phoneNumArray(),
              (std::vector<std::string>{"13800000002", "138 0000 0003", "13800000001"}));
    const ui::Rect frame = list()->frame();
    EXPECT_EQ(frame.y(), IMCRMCustomerView::kHeight);
    // The table fills what is left below the header, which is 568 - 64 - 45 - 48 = 411.
    EXPECT_EQ(frame.height(), 568 - 64 - 45 - 48);
    EXPECT_TRUE(tabBarShows());
    ui::Renderer::saveScreenshotIfRequested(*window, "customer-tab-contacts-plain");
}

TEST_F(CRMScreenTest, ExactNumbersMarkTheRowWithTheNewestCardAndSpacedNumbersDoNot) {
    // Two cards share this number. The row must take its name, demand and date from the later one,
    // 张总, and not from 张老板.
    storeCard("13800000001", "张老板", "求租", "2015-05-01 08:00");
    storeCard("13800000001", "张总", "出售", "2015-05-20 18:45");
    storeCard("13800000002", "Alice Wu", "", "2015-06-03 09:15");
    storeCard("13800000003", "李四", "求购", "2015-06-03 09:20");
    fd::AddressBook::shared().setPeople(kCrmThreePeople);
    showCustomers();
    ASSERT_EQ(rowCount(), 3);

    struct Case {
        int row;
        double height;
        bool marked;
        const char* name;
        const char* demand;
        const char* detail;
    } cases[] = {
        {0, 75, true, "Alice Wu", "求购", "从通讯录导入名片 09:15"},      // blank demand, made today
        {1, 45, false, "李四", "", ""},                                  // "138 0000 0003" is not "13800000003"
        {2, 75, true, "张总", "出售", "从通讯录导入名片 2015-05-20"},    // the newer of two cards, an earlier day
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        auto* row = contactRow(c.row);
        ASSERT_TRUE(row);
        // A marked row is 75 high to make room for the demand and detail labels, a plain one 45.
        EXPECT_EQ(list()->rectForRowAtIndexPath({0, c.row}).height(), c.height);
        // A marked row shows the name on the card, not the one in the address book, so 张三 appears
        // as 张总.
        EXPECT_EQ(row->nameLabel->text(), c.name);
        EXPECT_EQ(row->demandLabel->isHidden(), !c.marked);
        EXPECT_EQ(row->detailLabel->isHidden(), !c.marked);
        EXPECT_EQ(row->rightBtn->isSelected(), c.marked);
        EXPECT_EQ(row->rightBtn->frame().y(), c.marked ? 16 : 2);
        if (!c.marked) continue;
        EXPECT_EQ(row->demandLabel->text(), c.demand);
        // The contact row says "从通讯录导入名片" even though these cards were stored with "手动添加名片", so
        // its source text does not come from the card.
        EXPECT_EQ(row->detailLabel->text(), c.detail);
        EXPECT_GT(row->demandLabel->frame().width(), 10);
    }
    ui::Renderer::saveScreenshotIfRequested(*window, "customer-tab-contacts");
}

TEST_F(CRMScreenTest, SearchFindsNamesIgnoringCaseAndTheOverlayTellsWhatItFound) {
    fd::AddressBook::shared().setPeople(kCrmThreePeople);
    showCustomers();
    ASSERT_TRUE(ui::drive::tap(*bar().searchBtn));
    // The header slides in over kSlideDuration, so the clock has to pass that time before
    // positions can be checked.
    ui::drive::advance(IMCRMCustomerView::kSlideDuration);
    ui::drive::settle();
    EXPECT_TRUE(bar().bIsShowSearch);
    EXPECT_EQ(bar().searchView->frame().x(), 0);
    EXPECT_TRUE(bar().searchField->isFirstResponder());
    ASSERT_TRUE(screen->lightGrayView) << "the keyboard brings the overlay";
    // The overlay starts right under the header and ends at the top of the keyboard, so its height
    // depends on the keyboard's.
    EXPECT_EQ(screen->lightGrayView->frame(), ui::Rect(0, 45, 320, 568 - 64 - 45 - ui::Keyboard::shared().height()));
    EXPECT_EQ(screen->lightGrayView->alpha(), 0.3);

    // With matches the overlay is clear and the rows show through. Without any it turns opaque
    // grey and carries the not-found text.
    struct Case {
        const char* keyword;
        std::vector<std::string> names;
        ui::Color overlay;
        bool notFoundShown;
    } cases[] = {
        {"ALI", {"Alice"}, ui::Color::clear(), false},
        {"四", {"李四"}, ui::Color::clear(), false},
        {"138", {}, ui::Color::rgba(236.0 / 255, 236.0 / 255, 236.0 / 255), true},  // numbers are not searched
        {"zzz", {}, ui::Color::rgba(236.0 / 255, 236.0 / 255, 236.0 / 255), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keyword);
        typeSearch(c.keyword);
        EXPECT_TRUE(screen->inLeftSearchStyle);
        EXPECT_EQ(shownNames(), c.names);
        EXPECT_EQ(screen->lightGrayView->backgroundColor(), c.overlay);
        // The view itself is fully opaque in both cases. Only its background colour decides
        // whether the list can be seen.
        EXPECT_EQ(screen->lightGrayView->alpha(), 1.0);
        EXPECT_EQ(showsText(IMSearchBlackView::kNotFoundText), c.notFoundShown);
        if (c.names.empty()) ui::Renderer::saveScreenshotIfRequested(*window, "customer-tab-search-none");
    }
    typeSearch("ALI");
    ui::Renderer::saveScreenshotIfRequested(*window, "customer-tab-search");
    // Rows found are plain rows calling their own number.
    EXPECT_EQ(list()->rectForRowAtIndexPath({0, 0}).height(), 45);

    // Backspacing to nothing dims the list again.
    bar().searchField->setText("");
    // Called by hand because the text was set from code and not typed.
    bar().tfValueChange();
    EXPECT_EQ(screen->lightGrayView->backgroundColor(), ui::Color::black());
    EXPECT_EQ(screen->lightGrayView->alpha(), 0.3);
    EXPECT_FALSE(showsText(IMSearchBlackView::kNotFoundText));
    // An empty keyword during a search gives no rows. The full list comes back only when the
    // search is cancelled.
    EXPECT_EQ(rowCount(), 0);

    // A tap on the overlay closes the keyboard and keeps the results.
    typeSearch("ali");
    ASSERT_TRUE(ui::drive::tap(*screen->lightGrayView));
    ui::drive::settle();
    EXPECT_FALSE(screen->lightGrayView);
    EXPECT_FALSE(ui::Keyboard::shared().isVisible());
    EXPECT_EQ(shownNames(), std::vector<std::string>{"Alice"});
    // Row 0 of the results must dial the number of the person found, so the lookup has to go
    // through the search array.
    ASSERT_TRUE(ui::drive::selectRow(*list(), {0, 0}));
    EXPECT_EQ(fd::UrlOpener::shared().opened(), std::vector<std::string>{"telprompt://13800000002"});

    // "取消" ends the search and slides the normal face back.
    ASSERT_TRUE(ui::drive::tap(*bar().cancelBtn));
    ui::drive::advance(IMCRMCustomerView::kSlideDuration);
    ui::drive::settle();
    EXPECT_FALSE(screen->inLeftSearchStyle);
    EXPECT_FALSE(bar().bIsShowSearch);
    EXPECT_EQ(bar().commonView->frame().x(), 0);
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"Alice", "李四", "张三"}));
}

TEST_F(CRMScreenTest, CardsListNewestFirstSearchByNameAndASegmentSwitchEndsTheSearch) {
    fd::AddressBook::shared().setPeople(kCrmThreePeople);
    showCustomers();
    selectSegment(1);
    EXPECT_EQ(screen->selIndex, 1u);
    EXPECT_TRUE(showsText("您还未保存过客户名片"));
    // With no cards the empty view replaces the table, and "开始导入" is offered there.
    EXPECT_EQ(list(), nullptr);
    ui::Renderer::saveScreenshotIfRequested(*window, "customer-tab-no-cards");
    // No card: the group message does nothing.
    bar().sendAll();
    EXPECT_EQ(crmNavigation->topViewController(), screen.get());

    storeCard("13800000001", "张总", "求租", "2015-05-20 18:45", "从通讯录导入名片");
    storeCard("13900000000", "王先生", "出售", "2015-06-03 09:15");
    // Leaving the segment and coming back makes the screen read the two new cards.
    selectSegment(0);
    selectSegment(1);
    EXPECT_FALSE(showsText("您还未保存过客户名片"));
    ASSERT_EQ(shownNames(), (std::vector<std::string>{"王先生", "张总"}));
    EXPECT_EQ(list()->rectForRowAtIndexPath({0, 0}).height(), 75);
    EXPECT_EQ(cardRow(0)->demandLabel->text(), "出售");
    // A card row shows the card's own source, whereas a contact row shows a fixed one.
    EXPECT_EQ(cardRow(0)->detailLabel->text(), "手动添加名片 09:15");
    EXPECT_EQ(cardRow(1)->detailLabel->text(), "从通讯录导入名片 2015-05-20");
    // The message button spans 225 to 260 and the call button starts at 270, which leaves a gap of
    // 10 between them.
    EXPECT_EQ(cardRow(0)->msgBtn->frame(), ui::Rect(320 - 95, 20, 35, 35));
    EXPECT_EQ(cardRow(0)->callBtn->frame(), ui::Rect(320 - 50, 20, 35, 35));
    ui::Renderer::saveScreenshotIfRequested(*window, "customer-tab-cards");

    ASSERT_TRUE(ui::drive::tap(*bar().searchBtn));
    ui::drive::advance(IMCRMCustomerView::kSlideDuration);
    typeSearch("张");
    EXPECT_EQ(shownNames(), std::vector<std::string>{"张总"});
    // The row buttons act on the card the row shows.
    ASSERT_TRUE(ui::drive::tap(*screen->lightGrayView));
    ui::drive::settle();
    ASSERT_TRUE(ui::drive::tap(*cardRow(0)->callBtn));
    // In the full list row 0 is 王先生 with 13900000000. Getting the number of 张总 proves that the
    // button follows the filtered rows.
    EXPECT_EQ(fd::UrlOpener::shared().opened(), std::vector<std::string>{"telprompt://13800000001"});
    typeSearch("zzz");
    EXPECT_TRUE(showsText(IMSearchBlackView::kNotFoundText));

    // Switching segments closes the search face at once and ends the search.
    selectSegment(0);
    EXPECT_FALSE(screen->inRightSearchStyle);
    EXPECT_FALSE(screen->rightAboveView.lock()->bIsShowSearch);
    // Checked without moving the clock by the slide duration, so the header has to be back in
    // place without an animation.
    EXPECT_EQ(screen->rightAboveView.lock()->commonView->frame().x(), 0);
    EXPECT_FALSE(screen->lightGrayView);
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"Alice", "李四", "张总"})) << "张三 is marked by his card";
    selectSegment(1);
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"王先生", "张总"}));
}

TEST_F(CRMScreenTest, CallsDialTheCleanedNumberAfterThePromptAndNothingWithoutDigits) {
    // Spaces, brackets, letters and signs such as ";" and "=" are dropped, while digits, "+" and
    // "-" stay. So "138;x=1" becomes "1381" and "(010) 6666-7777" becomes "0106666-7777".
    fd::AddressBook::shared().setPeople({crmPerson("", "Ann", "+86 138-0000-0003"), crmPerson("", "Bob", "138;x=1"),
                                         crmPerson("", "Cat", "abc")});
    storeCard("(010) 6666-7777", "Dan", "求购", "2015-06-03 09:00");
    // Cleaning leaves only a hyphen here, so the test for dialling has to look for a digit and not
    // merely for remaining text.
    storeCard("call-me", "Eve", "求购", "2015-06-03 09:01");
    showCustomers();
    struct Case {
        int segment;
        int row;
        std::vector<std::string> opened;
    } cases[] = {
        {0, 0, {"telprompt://+86138-0000-0003"}},
        {0, 1, {"telprompt://1381"}},
        {0, 2, {}},
        {1, 0, {}},  // Eve, newest first
        {1, 1, {"telprompt://0106666-7777"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.segment << "/" << c.row);
        if (screen->selIndex != unsigned(c.segment)) selectSegment(c.segment);
        // Each case compares the whole list of opened URLs, so those of the case before must go
        // first.
        fd::UrlOpener::shared().clear();
        if (c.segment == 0)
            ASSERT_TRUE(ui::drive::selectRow(*list(), {0, c.row}));
        else
            ASSERT_TRUE(ui::drive::tap(*cardRow(c.row)->callBtn));
        EXPECT_EQ(fd::UrlOpener::shared().opened(), c.opened);
        EXPECT_EQ(crmNavigation->topViewController(), screen.get());
    }
}

TEST_F(CRMScreenTest, ContactButtonAddsACardThatMarksTheRowAndThenOpensIt) {
    fd::AddressBook::shared().setPeople(kCrmThreePeople);
    showCustomers();
    ASSERT_TRUE(ui::drive::tap(*contactRow(2)->rightBtn));  // 张三
    ui::drive::settle();
    ASSERT_TRUE(cardScreen());
    EXPECT_EQ(cardScreen()->title(), "添加客户");
    EXPECT_EQ(cardScreen()->name, "张三");
    EXPECT_EQ(cardScreen()->tel, "13800000001");
    EXPECT_EQ(cardScreen()->source, "从通讯录导入名片");
    EXPECT_EQ(cardScreen()->demand, "求购");
    EXPECT_TRUE(db->customerProxy->selectAllCustomerData().empty()) << "nothing is stored before the card's save";
    EXPECT_FALSE(tabBarShows()) << "pushed screens go without the tab bar";
    EXPECT_FALSE(screen->hidesBottomBarWhenPushed) << "the screen's own flag is cleared after the push";

    // The save stamps the card with this time, which the row shows as 15:30 further down.
    setTime(15, 30);
    cardScreen()->clickRightButton();
    ui::drive::advance(2.5);
    ui::drive::settle();
    // Going back makes the screen appear again, and that is when it reads the new card and marks
    // the row.
    crmNavigation->popViewController(false);
    ui::drive::settle();
    EXPECT_TRUE(tabBarShows());
    auto* row = contactRow(2);
    ASSERT_TRUE(row);
    EXPECT_EQ(list()->rectForRowAtIndexPath({0, 2}).height(), 75);
    EXPECT_EQ(row->detailLabel->text(), "从通讯录导入名片 15:30");

    // The same button now opens the stored card instead of a new one, because the row is marked.
    ASSERT_TRUE(ui::drive::tap(*row->rightBtn));
    ui::drive::settle();
    ASSERT_TRUE(cardScreen());
    EXPECT_EQ(cardScreen()->title(), "客户详情");
    EXPECT_EQ(cardScreen()->tel, "13800000001");
    crmNavigation->popViewController(false);
    ui::drive::settle();

    // A card deleted meanwhile opens nothing.
    db->customerProxy->deleteAllCustomers();
    ASSERT_TRUE(ui::drive::tap(*contactRow(2)->rightBtn));
    ui::drive::settle();
    EXPECT_EQ(crmNavigation->topViewController(), screen.get());
}

TEST_F(CRMScreenTest, CardRowsOpenTheirCardAndHeaderAddOpensAnEmptyOne) {
    storeCard("13900000000", "王先生", "出售", "2015-06-03 09:15");
    showCustomers();
    selectSegment(1);
    ASSERT_TRUE(ui::drive::selectRow(*list(), {0, 0}));
    ui::drive::settle();
    ASSERT_TRUE(cardScreen());
    EXPECT_EQ(cardScreen()->title(), "客户详情");
    EXPECT_EQ(cardScreen()->name, "王先生");
    crmNavigation->popViewController(false);
    ui::drive::settle();

    // Deleted behind the screen's back, so the old row is still there to be selected.
    db->customerProxy->deleteAllCustomers();
    ASSERT_TRUE(ui::drive::selectRow(*list(), {0, 0}));
    ui::drive::settle();
    EXPECT_EQ(crmNavigation->topViewController(), screen.get()) << "a card gone meanwhile opens nothing";

    ASSERT_TRUE(ui::drive::tap(*bar().addBtn));
    ui::drive::settle();
    ASSERT_TRUE(cardScreen());
    EXPECT_EQ(cardScreen()->title(), "添加客户");
    // The header's button starts a blank card, while the button in a contact row fills in the name
    // and number.
    EXPECT_EQ(cardScreen()->tel, "");
    crmNavigation->popViewController(false);
    ui::drive::settle();
    EXPECT_TRUE(showsText("您还未保存过客户名片")) << "the cards are read again on appearing";
}

TEST_F(CRMScreenTest, GroupMessageAndImportOpenThePeopleListWithTheSegmentsPeople) {
    fd::AddressBook::shared().setPeople(kCrmThreePeople);
    storeCard("13900000000", "王先生", "出售", "2015-06-03 09:15");
    // A second card for the same number, so the group message must offer that number only once.
    storeCard("13900000000", "王总", "出售", "2015-06-03 09:16");
    showCustomers();

    ASSERT_TRUE(ui::drive::tap(*bar().sendAllBtn));
    ui::drive::settle();
    ASSERT_TRUE(peopleList());
    EXPECT_EQ(peopleList()->style(), unsigned(IMPeopleListViewController::ChooseRecipients));
    std::vector<std::string> phones;
    for (const auto& row : peopleList()->peopleListArray) phones.push_back(row.phone);
    // On the contacts segment the recipients are all the contacts, in the order of the list and
    // with their numbers unchanged.
    EXPECT_EQ(phones, screen->listData().phoneNumArray());
    EXPECT_FALSE(tabBarShows());
    crmNavigation->popViewController(false);
    ui::drive::settle();

    selectSegment(1);
    ASSERT_TRUE(ui::drive::tap(*bar().sendAllBtn));
    ui::drive::settle();
    ASSERT_TRUE(peopleList());
    ASSERT_EQ(peopleList()->peopleListArray.size(), 1u) << "one row per number";
    EXPECT_EQ(peopleList()->peopleListArray[0].phone, "13900000000");
    crmNavigation->popViewController(false);
    ui::drive::settle();

    // "开始导入" of the empty cards list imports from the contacts.
    db->customerProxy->deleteAllCustomers();
    // Switching away and back reads the now empty card table, which brings up the empty view with
    // its import button.
    selectSegment(0);
    selectSegment(1);
    ASSERT_TRUE(tapText("开始导入"));
    ui::drive::advance(0.5);
    ui::drive::settle();
    ASSERT_TRUE(peopleList());
    EXPECT_EQ(peopleList()->style(), unsigned(IMPeopleListViewController::Import));
    ASSERT_TRUE(tapText("全选"));
    ASSERT_TRUE(tapText("导入"));
    ui::drive::advance(2.5);
    ui::drive::advance(0.5);
    ui::drive::settle();
    EXPECT_EQ(crmNavigation->topViewController(), screen.get());
    // The import goes through the contacts in list order, Alice, 李四, 张三, so newest first shows
    // them reversed.
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"张三", "李四", "Alice"})) << "the imported cards, newest first";
}

TEST_F(CRMScreenTest, ASharedNumberKeepsTheNameTheBookListsLast) {
    // Listed 张三 then Alice; ordered Alice then 张三.
    fd::AddressBook::shared().setPeople({crmPerson("张", "三", "13800000001"), crmPerson("", "Alice", "13800000001")});
    showCustomers();
    // The contact list keeps a name per row, so both people are still shown here.
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"Alice", "张三"}));
    EXPECT_EQ(screen->listData().contractDic().at("13800000001"), "Alice");

    selectSegment(1);
    ASSERT_TRUE(tapText("开始导入"));
    ui::drive::advance(0.5);
    ui::drive::settle();
    ASSERT_TRUE(peopleList());
    std::vector<std::string> rows;
    for (const auto& row : peopleList()->peopleListArray) rows.push_back(row.name);
    // The people list takes its names from the map by number, so both rows read Alice.
    EXPECT_EQ(rows, (std::vector<std::string>{"Alice", "Alice"}));
    ASSERT_TRUE(tapText("全选"));
    ASSERT_TRUE(tapText("导入"));
    // Read right after the tap with no time passed, so the cards must be stored within the tap
    // itself.
    std::vector<std::string> stored;
    for (const auto& card : db->customerProxy->selectAllCustomerData()) stored.push_back(card->name.value_or(""));
    // Importing does not merge equal numbers: two chosen rows make two cards.
    EXPECT_EQ(stored, (std::vector<std::string>{"Alice", "Alice"}));
}

TEST_F(CRMScreenTest, CardRowMessageButtonSendsToTheCardsNumber) {
    startPeer();
    // The peer has no posts to offer, and the message then opens with an empty body.
    peer.on("GET", "/comm/getpostlist", peer::HttpReply::json(R"({"respCode":0,"respData":[]})"));
    storeCard("13900000000", "王先生", "出售", "2015-06-03 09:15");
    showCustomers();
    selectSegment(1);
    ASSERT_TRUE(ui::drive::tap(*cardRow(0)->msgBtn));
    ASSERT_TRUE(screen->sendMsgObj);
    // The composer does not appear within the tap, so the loop has to run until it is presented.
    ASSERT_TRUE(fd::RunLoop::main().runUntil([&] { return screen->presentedViewController() != nullptr; }, 10));
    ui::drive::advance(0.5);
    auto* composer = dynamic_cast<ui::MessageComposeViewController*>(screen->presentedViewController());
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->recipients, std::vector<std::string>{"13900000000"});
    EXPECT_EQ(composer->body, "");
    // Closes the composer and lets its dismissal finish before the fixture takes the screens down.
    composer->finishWithResult(ui::MessageComposeResult::Cancelled);
    ui::drive::advance(0.5);
}

TEST_F(CRMScreenTest, SmartRecommendationPageIsFixed) {
    showCustomers();
    auto page = IMSmartRecommendViewController::init();
    // Pushed directly by the test, since the page is checked on its own and not through a button
    // of the screen.
    crmNavigation->pushViewController(page, false);
    ui::drive::settle();
    EXPECT_EQ(page->title(), "智能推荐");
    auto item = page->navigationItem().rightBarButtonItem();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->title, "编辑");
    // The edit button is shown but cannot be used.
    EXPECT_FALSE(item->enabled);
    // Both texts are expected with no data supplied, including the count of 0.
    for (const char* text : {"附近已为您推荐了0个客户", "暂时没有客户推荐"}) EXPECT_TRUE(showsText(text)) << text;
    ui::Renderer::saveScreenshotIfRequested(*window, "smart-recommend");
}
