/*
 * Checks the list of talks at three depths: the row cell alone, the list controller with nothing
 * to show, and the list with rows leading into a conversation. The helpers build row models
 * directly, so contacts and messages need no stored chat. The controller tests hang the list's
 * view inside an owner controller that sits on a navigation stack, then call the list's appearance
 * and table methods by hand. Simulated time is advanced where the outcome may arrive later than
 * the call.
 */
#include "RecruitingFixture.h"

#include "base/DateAdditions.h"
#include "net/report/IMReport.h"
#include "base/screen/ColorAdditions.h"
#include "chat/screen/IMChatViewController.h"
#include "foundation/NotificationCenter.h"
#include "hub/talks/JobSendMessageViewController.h"
#include "hub/talks/JobTableViewCellDataModel.h"
#include "hub/talks/JobTalkTableViewCell.h"
#include "resumes/seekers/JobSeekerTableView.h"
#include "storage/tables/chat/IMDataBaseContactObject.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "widgets/IMBaseViewController.h"
#include "widgets/placeholder/JobNoDataView.h"

#include <ctime>

namespace {
// Seconds of a day at noon UTC, as text.
std::string talksNoon(int year, int month, int day) {
    // struct tm counts years from 1900 and months from 0, so 2026, 3, 2 becomes 126, 2, 2. Noon
    // keeps the calendar day the same under zone offsets of less than twelve hours.
    std::tm tm{};
    tm.tm_year = year - 1900, tm.tm_mon = month - 1, tm.tm_mday = day, tm.tm_hour = 12;
    return std::to_string(int64_t(timegm(&tm)));
}

// The uid ends in the name's byte length modulo 10: "王芳" is six bytes in UTF-8 and gives
// "20000006", the value the conversation test expects. Names of equal length share a uid.
std::shared_ptr<JobTableViewCellDataModel> talksRow(const std::string& name, const std::string& message,
                                                    std::optional<std::string> subtitle, bool read = false) {
    auto row = std::make_shared<JobTableViewCellDataModel>(name, talksNoon(2026, 3, 2), message, read);
    auto contact = std::make_shared<IMDataBaseContactObject>();
    contact->uid = std::string("2000000") + std::to_string(name.size() % 10);
    contact->account = name;
    contact->subTitle = std::move(subtitle);
    row->data = contact;
    return row;
}

// Waits for the reporter's queue before reading, so events still being written are counted. The
// reporter is shared, so callers compare against an earlier count instead of expecting an absolute
// number.
size_t talksEvents(const std::string& name) {
    auto& reporter = IMReport::shareIntance();
    reporter.waitForQueue();
    size_t n = 0;
    for (const auto& line : reporter.pendingLines())
        n += IMReport::p_revertFormatReportItem(line).value("k", "") == name;
    return n;
}
}  // namespace

// The window and the settable clock used below come through RecruitingTest.
class TalksListTest : public RecruitingTest {};

TEST_F(TalksListTest, RowsDropMarkupShowThePositionAndDateTheLastMessage) {
    // The clock stands in June 2026, which makes March 2026 this year and December 2025 last year
    // for the date cases below.
    clock_->set(std::stod(talksNoon(2026, 6, 1)));
    auto cell = JobBaseResumeCell::create<JobTalkTableViewCell>("reuseIdentifier");
    cell->setFrame(ui::Rect(0, 0, 320, 75));
    window->addSubview(cell);

    // Without a subtitle the message takes the first label and the second is hidden. The break tag
    // turns into a newline, the bold tags vanish, and the model's own text is rewritten too.
    cell->setDataModel(talksRow("王芳", "您好<br/>请问<b>在吗</b>", std::nullopt));
    EXPECT_EQ(cell->firstLabel->text(), "您好\n请问在吗");
    EXPECT_EQ(cell->dataModel->contentStr, "您好\n请问在吗");
    EXPECT_TRUE(cell->secondLabel->isHidden());
    EXPECT_EQ(cell->titleLabel->textColor(), ColorAdditions::imDarkGrayColor());

    // With a subtitle the position takes the first label and the message moves to the second. Only
    // the part before "{;}" is shown, so "服务员{;}2" yields "服务员"; the next row has no separator and
    // is shown whole. The read flag switches the title to light gray.
    cell->setDataModel(talksRow("李强", "在<br>吗<br />？<a href='x'>链接</a>", std::string("服务员{;}2"), true));
    EXPECT_EQ(cell->firstLabel->text(), "关注职位：服务员");
    EXPECT_EQ(cell->secondLabel->text(), "在\n吗\n？链接");
    EXPECT_EQ(cell->titleLabel->textColor(), ColorAdditions::imLightGrayColor());
    cell->setDataModel(talksRow("赵", "好", std::string("司机")));
    EXPECT_EQ(cell->firstLabel->text(), "关注职位：司机");
    cell->layoutIfNeeded();
    // The date label is 90 wide and ends 15 from the right edge of the 320 wide cell, so x is 215.
    // The frame is read only after layout has been forced.
    EXPECT_EQ(cell->otherLabel->frame(), ui::Rect(320 - 15 - 90, cell->titleLabel->frame().y(), 90, 15));

    struct Case {
        std::string seconds, shown;
    };
    const std::string thisYear = talksNoon(2026, 3, 2), lastYear = talksNoon(2025, 12, 30);
    const Case cases[] = {
        {thisYear, DateAdditions::dateFormatString(std::stod(thisYear), "MM-dd")},
        {lastYear, DateAdditions::dateFormatString(std::stod(lastYear), "yyyy-MM-dd")},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(JobTalkTableViewCell::getTimeString(c.seconds), c.shown) << c.seconds;
    // Month and day alone, as in "03-02", make five characters.
    EXPECT_EQ(JobTalkTableViewCell::getTimeString(thisYear).size(), 5u);
}

TEST_F(TalksListTest, AnEmptyListShowsThePlaceholderAfterLoadingAndAfterEveryRefresh) {
    auto owner = std::make_shared<IMBaseViewController>();
    auto nav = std::make_shared<ui::NavigationController>(owner);
    window->setRootViewController(nav);
    auto talks = std::make_shared<JobSendMessageViewController>();
    talks->currentViewController = owner;
    // Taken before the list's view is first asked for, so the one extra show event can be tied to
    // bringing up that view.
    const size_t shows = talksEvents("tjob_qzzgl_jiaot_show");
    owner->view()->addSubview(talks->view());
    ui::drive::advance(0.1);
    EXPECT_EQ(talks->title(), "交谈");
    EXPECT_EQ(talksEvents("tjob_qzzgl_jiaot_show"), shows + 1);
    ASSERT_TRUE(talks->tableView);
    EXPECT_TRUE(talks->privateDBManager);
    // Loading: the placeholder with its way to the resume search, the table hidden until it appears.
    EXPECT_TRUE(talks->tableView->isHidden());
    EXPECT_TRUE(ui::drive::findByText(*talks->tableView->warnMsgView, JobSendMessageViewController::kEmptyText));
    EXPECT_TRUE(talks->tableView->searchButton());

    talks->viewDidAppear(false);
    EXPECT_FALSE(talks->tableView->isHidden());
    EXPECT_EQ(talks->tableView->numberOfRowsInSection(0), 0);
    ASSERT_EQ(talks->tableView->tableHeaderView(), talks->tableView->warnMsgView);
    EXPECT_TRUE(ui::drive::findByText(*talks->tableView->warnMsgView, "还没有求职者与您在线交谈哦"));
    // A stored chat refreshes; still nothing, still the placeholder. A tap on nothing does nothing.
    talks->tableView->warnMsgView.reset();
    // The pointer was cleared just above, so a placeholder found now must come from the refresh.
    // No time is advanced in between: the refresh has to finish within the post.
    fd::NotificationCenter::defaultCenter().post("IMNotifyUserMsgDidReceived");
    ASSERT_TRUE(talks->tableView->warnMsgView);
    EXPECT_EQ(talks->tableView->tableHeaderView(), talks->tableView->warnMsgView);
    talks->didSelectRowAtIndexPath(*talks->tableView, {0, 0});
    EXPECT_FALSE(talks->jobChat);
    EXPECT_EQ(nav->topViewController(), owner.get());
}

TEST_F(TalksListTest, ARowOfTheSourceOpensTheConversationOnTheOwnersStack) {
    auto owner = std::make_shared<IMBaseViewController>();
    auto nav = std::make_shared<ui::NavigationController>(owner);
    window->setRootViewController(nav);
    auto talks = std::make_shared<JobSendMessageViewController>();
    // The list is only a subview here and is never pushed itself; the conversation is expected on
    // the stack that holds this owner.
    talks->currentViewController = owner;
    owner->view()->addSubview(talks->view());
    // The rows go straight into the controller's source before it appears, and appearing must keep
    // all 35.
    for (int i = 0; i < 35; ++i) talks->contactItemArr.push_back(talksRow("王芳", "您好", std::string("服务员{;}2")));
    talks->viewDidAppear(false);
    ui::drive::advance(0.1);
    EXPECT_EQ(talks->tableView->numberOfRowsInSection(0), 35);
    EXPECT_NE(talks->tableView->tableHeaderView(), talks->tableView->warnMsgView);
    auto cell = std::dynamic_pointer_cast<JobTalkTableViewCell>(talks->cellForRowAtIndexPath(*talks->tableView, {0, 1}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->reuseIdentifier(), "reuseIdentifier");
    EXPECT_EQ(cell->titleLabel->text(), "王芳");
    EXPECT_EQ(talks->heightForRowAtIndexPath(*talks->tableView, {0, 1}), 75.0);

    talks->didSelectRowAtIndexPath(*talks->tableView, {0, 1});
    // Gives the push time to complete before the top controller is read.
    ui::drive::advance(0.5);
    auto* chat = dynamic_cast<IMChatViewController*>(nav->topViewController());
    ASSERT_TRUE(chat);
    ASSERT_TRUE(talks->jobChat);
    EXPECT_EQ(chat->contactObj->uid, "20000006");
    EXPECT_EQ(chat->contactObj->account, "王芳");
    EXPECT_EQ(chat->contactObj->source, 4);
    EXPECT_TRUE(chat->hidesBottomBarWhenPushed);
    // Hiding the bottom bar must stay with the pushed chat and not stick to the owner.
    EXPECT_FALSE(owner->hidesBottomBarWhenPushed);
}
