/*
 * Shows the hub's message tab in a test window and checks its rating prompt, its navigation bar,
 * and the cells, badges and call buttons of its rows. showScreen() places the screen in a tab bar,
 * so that its appearance triggers the prompt check. That check rests on three key-value entries:
 * the invite tab's visits with their day, the day of the last prompt, and a prompt count that
 * stops at 5. Tests must store these entries before the screen appears. The URL opener and
 * JobPublishEntry record calls outside the fixture, so they are cleared before and after each
 * test.
 */
#include "RecruitingFixture.h"

#include "base/DateAdditions.h"
#include "foundation/Clock.h"
#include "foundation/UrlOpener.h"
#include "foundation/Value.h"
#include "messages/seams/MessageSeams.h"
#include "hub/JobMsgIconWithNumView.h"
#include "hub/JobMsgTableViewCell.h"
#include "hub/JobMsgViewController.h"
#include "shell/state/IMAppStorePage.h"
#include "shell/state/ServiceAddresses.h"
#include "tests/support/tabs/JobInviteTabStandIn.h"
#include "storage/models/JobPublishEntry.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/models/JobResumeModel.h"
#include "storage/tables/misc/IMDBKeyValueProxy.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"
#include "widgets/avatar/IMUserHeaderView.h"

class TabScreenTest : public RecruitingTest {
protected:
    void SetUp() override {
        RecruitingTest::SetUp();
        fd::UrlOpener::shared().clear();
        JobPublishEntry::resetForTesting();
    }
    void TearDown() override {
        JobPublishEntry::resetForTesting();
        fd::UrlOpener::shared().clear();
        RecruitingTest::TearDown();
    }
    std::shared_ptr<JobMsgViewController> showScreen() {
        auto screen = hub().viewController();
        tabs = std::make_shared<ui::TabBarController>();
        tabs->setViewControllers({std::make_shared<ui::NavigationController>(screen), std::make_shared<ui::ViewController>()});
        window->setRootViewController(tabs);
        ui::drive::advance(0.1);
        return screen;
    }
    // An absent value writes nothing, which leaves the key missing in the database instead of
    // holding an empty text.
    void store(const char* key, const std::optional<std::string>& value) {
        if (value) IMPrivateDatabaseManageObject::create()->keyValueProxy->setValueForKey(*value, std::string(key));
    }
    std::optional<std::string> stored(const char* key) {
        return IMPrivateDatabaseManageObject::create()->keyValueProxy->stringForKey(std::string(key));
    }
    static IMAlertView* shownAlert() {
        auto* alert = IMUIUtility::currentAlert();
        // An alert that is still current but no longer visible counts as none, so a dismissed
        // prompt is not mistaken for a new one.
        return alert && alert->isVisible() ? alert : nullptr;
    }
    static std::string day(double offsetDays) {
        // The day comes from the test clock, so day(0) moves on when a test advances the clock;
        // day(-1) is the day before.
        return DateAdditions::dateFormatString(fd::clock().now() + offsetDays * 86400, "YYYYMMdd");
    }
    std::shared_ptr<ui::TabBarController> tabs;
};

TEST_F(TabScreenTest, RatingPromptOnABusyDayInTheInviteTabAtMostOnceADayAndFiveTimes) {
    // showTime holds a day and a visit count, as in day(0) + ",3". The prompt needs that day to be
    // today with at least 3 visits, a last prompt on another day or none, and fewer than 5 prompts
    // so far. The first case meets all three with 4 prompts and ends at 5; each case that shows
    // nothing breaks one condition and keeps its count.
    struct Case {
        const char* name;
        std::optional<std::string> showTime, date, times;
        bool shown;
        const char* timesAfter;
    };
    const Case cases[] = {
        {"third visit today, shown four times", day(0) + ",3", day(-1), "4", true, "5"},
        {"first time", day(0) + ",7", std::nullopt, std::nullopt, true, "1"},
        {"two visits today", day(0) + ",2", day(-1), "1", false, "1"},
        {"the visits were yesterday", day(-1) + ",9", day(-2), "1", false, "1"},
        {"already shown today", day(0) + ",3", day(0), "1", false, "1"},
        {"shown five times (or answered)", day(0) + ",3", day(-1), "5", false, "5"},
        {"no visits recorded", std::nullopt, day(-1), "1", false, "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Calling the base versions gives each case new state without leaving the test, so the
        // entries of the case before are gone. Without this, the second case, which stores no date
        // or count, would find today's date and a count of 5 and show nothing.
        RecruitingTest::TearDown();
        RecruitingTest::SetUp();
        store("Job_CommentShow_Time", c.showTime);
        store("Job_Comment_Date", c.date);
        store("Job_Comment_Time", c.times);
        showScreen();
        auto* alert = shownAlert();
        ASSERT_EQ(alert != nullptr, c.shown);
        if (alert) {
            EXPECT_EQ(alert->title(), "老板，老板！\nQvKestrow表现如何？\n来点个赞吧！");
            EXPECT_EQ(alert->buttonTitleAtIndex(0), "暂不评价");
            EXPECT_EQ(alert->buttonTitleAtIndex(1), "表现不错");
            EXPECT_EQ(alert->buttonTitleAtIndex(2), "提个建议");
            // The date is checked before any button is tapped: showing the prompt is enough to use
            // up the day, whatever the answer.
            EXPECT_EQ(stored("Job_Comment_Date"), day(0));
            EXPECT_TRUE(ui::drive::tapAlertButton("暂不评价"));
            ui::drive::advance(0.5);
        }
        EXPECT_EQ(stored("Job_Comment_Time").value_or("1"), c.timesAfter);
        // Appearing again the same day asks no more.
        hub().viewController()->viewWillAppear(false);
        // Where the prompt was shown, the date just stored is today's and blocks another. In the
        // other cases the condition that failed before still fails.
        EXPECT_EQ(shownAlert(), nullptr);
    }
}

// The invite tab counts its appearances of the day; the third makes the message tab ask.
TEST_F(TabScreenTest, InviteTabVisitsOfTheDayLeadToThePrompt) {
    auto invite = std::make_shared<JobInviteTabStandIn>();
    auto screen = hub().viewController();
    tabs = std::make_shared<ui::TabBarController>();
    tabs->setViewControllers({std::make_shared<ui::NavigationController>(screen), std::make_shared<ui::NavigationController>(invite)});
    // The invite tab is selected before the window gets its root, so it is the first to appear and
    // its count starts at 1 before the message tab has been shown.
    tabs->setSelectedIndex(1);
    window->setRootViewController(tabs);
    ui::drive::advance(0.1);
    EXPECT_EQ(invite->title(), "人才");
    EXPECT_EQ(stored("Job_CommentShow_Time"), day(0) + ",1");
    // Each round shows the message tab first and the invite tab second. The message tab therefore
    // sees counts of 1 and 2, too few for the prompt, and the count reaches 3 only at the end of
    // the last round.
    for (int visit = 2; visit <= 3; ++visit) {
        tabs->setSelectedIndex(0);
        ui::drive::advance(0.1);
        EXPECT_EQ(shownAlert(), nullptr) << visit;
        tabs->setSelectedIndex(1);
        ui::drive::advance(0.1);
    }
    EXPECT_EQ(stored("Job_CommentShow_Time"), day(0) + ",3");
    tabs->setSelectedIndex(0);
    ui::drive::advance(0.1);
    EXPECT_NE(shownAlert(), nullptr);
    ASSERT_TRUE(ui::drive::tapAlertButton("暂不评价"));
    ui::drive::advance(0.5);
    EXPECT_EQ(stored("Job_Comment_Time"), "1");
    // A new day counts from one again.
    clock_->advance(86400);
    tabs->setSelectedIndex(1);
    ui::drive::advance(0.1);
    // The stored entry still named the day before with 3 visits. As the day differs, the count
    // restarts instead of going on to 4.
    EXPECT_EQ(stored("Job_CommentShow_Time"), day(0) + ",1");
}

// The feedback screen as the settings library registers it at start-up.
class TabScreenFeedbackScreen : public IMBaseViewController {
public:
    std::string typeName() const override { return "IMFeedBackViewController"; }
};

TEST_F(TabScreenTest, RatingAnswersRateOrLeadToFeedbackAndEndThePrompt) {
    // The feedback answer leads to the screen registered under this name, so the registration has
    // to precede the tap.
    MessageSeams::shared().registerScreen("IMFeedBackViewController",
                                          [] { return std::make_shared<TabScreenFeedbackScreen>(); });
    store("Job_CommentShow_Time", day(0) + ",3");
    auto screen = showScreen();
    ASSERT_TRUE(ui::drive::tapAlertButton("提个建议"));
    ui::drive::advance(1);
    // One prompt would have made the count 1. Any answer but the first button sets it to 5, the
    // limit, so the prompt does not come back on later days.
    EXPECT_EQ(stored("Job_Comment_Time"), "5");
    auto* navigation = screen->navigationController();
    ASSERT_EQ(navigation->viewControllers().size(), 2u);
    auto feedback = navigation->viewControllers().back();
    EXPECT_EQ(feedback->typeName(), "IMFeedBackViewController");
    EXPECT_TRUE(feedback->hidesBottomBarWhenPushed);
    // The flag belongs on the pushed screen alone; left on this one, it would keep the tab bar
    // hidden after going back.
    EXPECT_FALSE(screen->hidesBottomBarWhenPushed);

    // The first answer ended the prompt for good in this state, so the second answer needs a new
    // one.
    RecruitingTest::TearDown();
    RecruitingTest::SetUp();
    store("Job_CommentShow_Time", day(0) + ",4");
    auto& addresses = ServiceAddresses::shared();
    // The addresses are shared beyond this test, so the old values are kept here and put back at
    // the end.
    const auto host = addresses.of(ServiceAddresses::kAppStore), id = addresses.of(ServiceAddresses::kAppStoreId);
    addresses.set(ServiceAddresses::kAppStore, "store.test");
    addresses.set(ServiceAddresses::kAppStoreId, "42");
    fd::UrlOpener::shared().setCanOpenScheme("itms-apps", true);
    showScreen();
    ASSERT_TRUE(ui::drive::tapAlertButton("表现不错"));
    ui::drive::advance(0.5);
    EXPECT_EQ(stored("Job_Comment_Time"), "5");
    EXPECT_EQ(fd::UrlOpener::shared().opened(), std::vector<std::string>{"itms-apps://store.test/cn/app/id42"});
    addresses.set(ServiceAddresses::kAppStore, host);
    addresses.set(ServiceAddresses::kAppStoreId, id);
}

TEST_F(TabScreenTest, NavigationBarCarriesTheTitleThePublishButtonAndAHiddenLeftButton) {
    struct Case {
        std::optional<std::string> company;
        const char* title;
    };
    for (const auto& c : {Case{"京味餐饮有限公司", "京味餐饮有限公司"}, Case{"", "demo"}, Case{std::nullopt, "demo"}}) {
        RecruitingTest::TearDown();
        RecruitingTest::SetUp();
        auto vip = std::make_shared<IMZPVipInfoModel>();
        vip->companyname = c.company;
        // The title is taken from this shared state, so it must be in place before showScreen(). A
        // missing company name and an empty one both fall back to the user name.
        IMMemMgr::sharedInstance().zpVipInfo = vip;
        IMMemMgr::sharedInstance().username = "demo";
        auto screen = showScreen();
        EXPECT_EQ(screen->title(), c.title);
        const auto& left = screen->navigationItem().leftBarButtonItems();
        ASSERT_EQ(left.size(), 1u);
        ASSERT_NE(left[0]->customView, nullptr);
        EXPECT_TRUE(left[0]->customView->isHidden());
        EXPECT_EQ(left[0]->customView->frame().width(), 50);
    }
    auto screen = hub().viewController();
    ASSERT_NE(screen->navigationItem().rightBarButtonItem(), nullptr);
    screen->navigationItem().rightBarButtonItem()->action(*screen->navigationItem().rightBarButtonItem());
    // Comparing whole lists also checks the order: the source is set before the publish limits are
    // loaded.
    EXPECT_EQ(JobPublishEntry::calls(),
              (std::vector<std::string>{"fromType:10001", "loadPublishLimitedData"}));
    EXPECT_EQ(JobPublishEntry::lastScreen().lock(), screen);
}

namespace {
JobMsgRow row(const std::string& title, std::optional<double> time = std::nullopt) {
    auto r = std::make_shared<JobMsgItemModel>();
    r->dataClassName = "JobMsgResumeManager";
    r->titleText = title;
    r->firstText = "朝阳区/女/24岁";
    r->time = time;
    return r;
}


size_t visibleIcons(const JobMsgTableViewCell& cell) {
    size_t n = 0;
    for (const auto& v : cell.iconsView->subviews())
        if (!v->isHidden()) ++n;
    // A hidden strip shows nothing even if its subviews are not hidden themselves, so it counts as
    // 0.
    return cell.iconsView->isHidden() ? 0 : n;
}
}  // namespace

TEST_F(TabScreenTest, BadgeShowsTheCountUpToNinetyNineThenNinetyNinePlusAndADotForNegatives) {
    struct Case {
        int64_t count;
        const char* text;
        double width;
    };
    JobMsgIconWithNumView icon;
    icon.setFrame(ui::Rect(0, 0, 45, 45));
    // 99 is the last count shown as a number, and 100 already turns into "99+". The wider text
    // takes 25.5, one and a half times the usual 17, while 0 takes no room at all.
    for (const auto& c : {Case{0, "", 0}, Case{1, "1", 17}, Case{99, "99", 17}, Case{100, "99+", 25.5},
                          Case{12345, "99+", 25.5}, Case{-1, "", 6}}) {
        icon.setMessageCount(c.count);
        EXPECT_EQ(icon.displayedText(), c.text) << c.count;
        EXPECT_EQ(icon.badgeRect().width(), c.width) << c.count;
    }
    // The dot of a negative count sits inside the bottom-right corner; a badge reaches the corner.
    EXPECT_EQ(icon.badgeRect(), ui::Rect(45 - 6 - 45.0 / 12, 45 - 6 - 45.0 / 12, 6, 6));
    // Up to here the icon kept the -1 of the last case, whose dot starts at 45 - 6 - 3.75 = 35.25
    // on both axes. A badge has no such inset, so it starts at 45 - 17 = 28.
    icon.setMessageCount(7);
    EXPECT_EQ(icon.badgeRect(), ui::Rect(28, 28, 17, 17));
}

TEST_F(TabScreenTest, RowCellDrawsEachRowAfreshWhenReused) {
    auto cell = JobMsgTableViewCell::make("JobMsgTableViewCell");
    auto avatar = [&] { return cell->iconView->headerView->lblStr.value_or(""); };
    const double now = fd::clock().now();

    // Initials: from the right for "求职者" plus digits and for private letters, else from the left.
    struct Case {
        const char* title;
        const char* kind;
        const char* letters;
    };
    // Letters and digits are taken in twos, Chinese characters singly: "求职者1234" gives "34" and
    // "Lucy" gives "Lu", but "张三丰" gives one character. The same name gives "张" or "丰" depending
    // on the row's kind, and "求职者" without digits is read from the left like any other name.
    for (const auto& c : {Case{"求职者1234", "JobMsgResumeManager", "34"}, Case{"求职者", "JobMsgResumeManager", "求"},
                          Case{"张三丰", "JobMsgResumeManager", "张"}, Case{"张三丰", "JobMsgPrivateLetterManager", "丰"},
                          Case{"Lucy", "JobMsgChatManager", "Lu"}}) {
        auto r = row(c.title);
        r->dataClassName = c.kind;
        cell->setCellData(r);
        EXPECT_EQ(avatar(), c.letters) << c.title << " " << c.kind;
        EXPECT_EQ(cell->iconView->image(), nullptr);
    }

    // A named picture, the unread badge, today's time, the tag with the call button, three icons.
    auto first = row("王小丽", now);
    first->iconName = "im_msg_resume_icon";
    first->unreadCount = 3;
    first->showCount = true;
    first->resumeTypeStr = "投递简历";
    first->secondText = "应聘职位：前台接待";
    first->iconList = {"remind_msgfrom_pc", "no_such_icon", "arrow_right", "remind_msgfrom_mobile"};
    cell->setCellData(first);
    EXPECT_NE(cell->iconView->image(), nullptr);
    EXPECT_EQ(avatar(), "");
    EXPECT_EQ(cell->iconView->displayedText(), "3");
    EXPECT_EQ(cell->timeLabel->text(), DateAdditions::dateWithHourMin(now));
    EXPECT_EQ(cell->subtitleLabel->text(), "投递简历");
    EXPECT_FALSE(cell->phoneBtn->isHidden());
    EXPECT_FALSE(cell->secondLabel->isHidden());
    // With a second line the title sits at 8.5; without one it moves down, as the reused cell
    // shows below.
    EXPECT_EQ(cell->titleLabel->frame().y(), 8.5);
    EXPECT_EQ(visibleIcons(*cell), 3u);  // the unknown name keeps its place empty
    EXPECT_FALSE(cell->firstLabel->isHidden());
    EXPECT_TRUE(cell->detailRTLab->isHidden());

    // Reused for an older chat row: markup line, one icon, no tag, no call button, no second line.
    auto second = row("李四", now - 3 * 86400);
    // This row leaves the picture, unread count, tag and second text unset. The cell must clear
    // each of them itself, or the values of the row before would still show.
    second->dataClassName = "JobMsgChatManager";
    second->dateType = 3;
    second->firstText = "<font color='#ff5845'>[3条]</font>你好";
    second->iconList = {"arrow_right"};
    cell->setCellData(second);
    EXPECT_EQ(avatar(), "李");
    EXPECT_EQ(cell->iconView->image(), nullptr);
    EXPECT_EQ(cell->iconView->displayedText(), "");
    EXPECT_EQ(cell->timeLabel->text(), DateAdditions::dateWithMD(now - 3 * 86400));
    EXPECT_EQ(cell->subtitleLabel->text(), "");
    EXPECT_TRUE(cell->phoneBtn->isHidden());
    EXPECT_TRUE(cell->secondLabel->isHidden());
    EXPECT_GT(cell->titleLabel->frame().y(), 8.5);
    EXPECT_EQ(visibleIcons(*cell), 1u);
    EXPECT_TRUE(cell->firstLabel->isHidden());
    EXPECT_FALSE(cell->detailRTLab->isHidden());
    ASSERT_TRUE(cell->detailRTLab->attributedText());
    EXPECT_EQ(cell->detailRTLab->attributedText()->string(), "[3条]你好");

    // A deleted resume shows no time; a row without time none either; no icons hide the strip.
    auto closed = row("王五", now);
    closed->userData = resumeFromJson(R"({"resumeid":5,"ruserid":9,"isdel":1,"type":2})");
    cell->setCellData(closed);
    // This row does have a time, so the empty label comes from the isdel mark in its resume.
    EXPECT_EQ(cell->timeLabel->text(), "");
    EXPECT_TRUE(cell->iconsView->isHidden());
    EXPECT_FALSE(cell->firstLabel->isHidden());
    cell->setCellData(row("赵六"));
    EXPECT_EQ(cell->timeLabel->text(), "");
}

namespace {
struct NamedCell : JobMsgTableViewCell {
    using JobMsgTableViewCell::JobMsgTableViewCell;
    // The separate name lets the test tell this cell from the ordinary one, whose behaviour it
    // otherwise inherits.
    std::string typeName() const override { return "JobMsgNamedCell"; }
};
}  // namespace

// A row naming a registered cell class gets that cell; an unknown name the message row cell.
TEST_F(TabScreenTest, RowsNamingACellClassGetThatCell) {
    // The factory receives the reuse identifier, which the check below expects to equal the class
    // name.
    JobMsgViewController::registerCellClass("JobMsgNamedCell", [](const std::string& id) {
        return JobMsgTableViewCell::make<NamedCell>(id);
    });
    auto screen = showScreen();
    auto named = row("圈子");
    named->cellClassName = "JobMsgNamedCell";
    auto unknown = row("访客");
    unknown->cellClassName = "JobMsgNoSuchCell";
    auto plain = row("王小丽");
    // The text "(null)" is handled like an unknown class name and yields the message row cell.
    plain->cellClassName = "(null)";
    screen->reloadData({named, unknown, plain});
    std::vector<std::string> kinds;
    for (int i = 0; i < 3; ++i) {
        auto cell = screen->cellForRowAtIndexPath(*screen->listView, {0, i});
        kinds.push_back(cell->typeName() + ":" + cell->reuseIdentifier());
    }
    // Sorting makes the check independent of the order in which the screen lists the rows.
    std::sort(kinds.begin(), kinds.end());
    EXPECT_EQ(kinds, (std::vector<std::string>{"JobMsgNamedCell:JobMsgNamedCell", "JobMsgTableViewCell:JobMsgTableViewCell",
                                               "JobMsgTableViewCell:JobMsgTableViewCell"}));
    // The registration is static and would outlast this test, so the factory is replaced with
    // null.
    JobMsgViewController::registerCellClass("JobMsgNamedCell", nullptr);
}

// The call button dials the record's number cut to dialling characters, and nothing else.
TEST_F(TabScreenTest, CallButtonDialsOnlyADiallableNumberOfAResumeRow) {
    auto cell = JobMsgTableViewCell::make("JobMsgTableViewCell");
    auto withPhone = [](const char* phone) {
        auto r = JobResumeModel::initWithDictionary(fd::Value::parse(R"({"resumeid":1,"ruserid":2,"type":2})"));
        r->phone = phone;
        return r;
    };
    auto r = row("王小丽");
    r->resumeTypeStr = "投递简历";
    struct Dial {
        std::shared_ptr<JobResumeModel> resume;
        std::vector<std::string> opened;
    };
    // Only digits and hyphens are left of these numbers. "138 0013-8000" loses its space, and in
    // the second number the 9 after "ext=" joins the digits before it, giving "010-88889". When
    // nothing remains, as with "call me", no address is opened.
    for (const auto& d : {Dial{withPhone("138 0013-8000"), {"tel:1380013-8000"}},
                          Dial{withPhone("010-8888;ext=9&x=javascript:"), {"tel:010-88889"}},
                          Dial{withPhone("call me"), {}}, Dial{withPhone(""), {}}, Dial{nullptr, {}}}) {
        fd::UrlOpener::shared().clear();
        // The string stands for userData of another type. The button stays visible because it goes
        // with the tag, but a tap must then open nothing.
        r->userData = d.resume ? std::any(d.resume) : std::any(std::string("not a resume"));
        cell->setCellData(r);
        ASSERT_FALSE(cell->phoneBtn->isHidden());
        cell->phoneBtn->sendActionsForControlEvents(ui::TouchUpInside);
        ui::drive::advance(0.1);
        EXPECT_EQ(fd::UrlOpener::shared().opened(), d.opened) << (d.resume ? d.resume->phone.value_or("") : "none");
    }
}
