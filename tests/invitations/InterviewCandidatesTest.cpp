/*
 * Drives the candidate list, candidate detail, invitation form and free-call screens against an
 * HTTP peer that runs inside the test process. A test typically seeds the candidate service,
 * pushes a screen on the navigation stack, calls the handlers a tap would reach, and waits until
 * the peer has logged the expected number of requests. It then compares what the screen shows, the
 * record shared between list, detail and form, and the query that was sent. The signed-in user,
 * alerts, opened links, clock and form hook are process-wide state, so the fixture sets them
 * before each test and clears them afterwards. Replies are handled only while the main run loop
 * turns, so checks on loaded data have to follow a wait.
 */
#include "net/HttpTransport.h"
#include "net/ServiceHosts.h"
#include "foundation/Calendar.h"
#include "foundation/Clock.h"
#include "foundation/ManualClock.h"
#include "foundation/NotificationCenter.h"
#include "foundation/RunLoop.h"
#include "foundation/UrlOpener.h"
#include "foundation/UserDefaults.h"
#include "foundation/Value.h"
#include "invitations/interview/JobInviteInterviewCell.h"
#include "invitations/interview/JobInviteInterviewViewController.h"
#include "peers/http/publishing/FastHireService.h"
#include "peers/http/server/HttpPeer.h"
#include "peers/http/publishing/InterviewCandidateService.h"
#include "peers/http/publishing/PublishService.h"
#include "publishing/rows/JobPublishCellModel.h"
#include "resumes/candidates/JobCandidateDetailItem.h"
#include "resumes/candidates/JobCandidateDetailTableViewCell.h"
#include "resumes/candidates/JobCandidateDetailViewController.h"
#include "resumes/candidates/JobCandidateListViewController.h"
#include "resumes/candidates/JobCandidateModel.h"
#include "resumes/candidates/JobCandidateTableViewCell.h"
#include "hub/freecall/JobFreePhoneViewController.h"
#include "render/Renderer.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/models/IMPubAddressDataModel.h"
#include "storage/models/JobResumeModel.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/Driver.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/WebView.h"
#include "ui/Window.h"
#include "widgets/IMAlertView.h"
#include "widgets/IMUIUtility.h"
#include "widgets/navigation/IMNavigationController.h"
#include "widgets/web/IMWebView.h"
#include "widgets/placeholder/JobNoDataView.h"

#include "tests/support/FreshHome.h"
#include "tests/support/SettlingFixture.h"
#include "tests/support/PairValue.h"
#include "tests/support/UsageReports.h"
#include "tests/support/SettledStack.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

// The demo employer logged in with a ticket; the local fast-hire candidates, company profile
// and free call.
class InterviewCandidatesTest : public ::testing::Test, protected SettlingFixture {
protected:
    // The signed-in user and the candidates stored in the service must share this id, because the
    // service keeps its rows by uid; a test seeding another id would not see its rows in the list.
    static constexpr uint64_t kUid = 10000001;

    // The order matters: the services are installed before the server starts, and the base URL is
    // read only once the server listens, so that the hosts point at its real port before any
    // screen can send a request. If the start fails, the fatal assertion leaves SetUp, googletest
    // skips the test body and still runs TearDown.
    void SetUp() override {
        // The counter outlives each fixture object, so tests run in one process get the home names
        // "0", "1", "2" and so on and do not share stored defaults or files.
        static int counter = 0;
        // The number of requests already running is recorded before this test can start its own.
        runningBefore() = HttpTransport::shared().runningCount();
        home_ = freshTestHome("candidates", std::to_string(counter++));
        window = ui::drive::resetForTesting();
        IMUIUtility::resetForTesting();
        fd::UrlOpener::shared().clear();
        auto& user = IMMemMgr::sharedInstance();
        user.resetForTesting();
        user.uid.set(kUid);
        user.username = std::string("demo");
        // The resume page test expects the Cookie header to begin with exactly this text, so its
        // shape matters there.
        user.userPPU = "PPU=\"UID=" + std::to_string(kUid) + "&TK=t1\";";
        candidates.install(http);
        fastHire.install(http);
        ASSERT_GT(http.start(), 0);
        ServiceHosts::shared().pointAllAt(http.baseUrl());
        // The detail makes its invitation form through this static hook. It stays set across tests
        // until TearDown clears it, and without it invite() would not reach the form these tests
        // look for.
        JobCandidateDetailViewController::inviteFormMaker() = [](std::shared_ptr<JobResumeModel> candidate) {
            return std::static_pointer_cast<ui::ViewController>(JobInviteInterviewViewController::initWithModel(candidate));
        };
        // A plain controller sits at the bottom of the stack, so the list is pushed like any other
        // screen and going back from a detail has a list to land on.
        nav = std::make_shared<IMNavigationController>(std::make_shared<IMBaseViewController>());
        window->setRootViewController(nav);
        ui::drive::advance(0.5);
    }
    // Outstanding requests are settled first, while the server can still answer them and the user
    // is still signed in. Only then are the hook, the user, the server and the clock taken away,
    // and the home directory goes last, when nothing here writes to it any more.
    void TearDown() override {
        settle();
        settleTestUsageReports();
        JobCandidateDetailViewController::inviteFormMaker() = nullptr;
        IMUIUtility::resetForTesting();
        IMMemMgr::sharedInstance().resetForTesting();
        http.stop();
        fd::setClock(nullptr);
        std::filesystem::remove_all(home_);
    }

    // Uses EXPECT rather than ASSERT so that an unanswered request is reported while the caller,
    // TearDown above all, carries on with its remaining steps. The half second afterwards lets the
    // screens act on the replies.
    void settle() {
        EXPECT_TRUE(requestsAnswered());
        ui::drive::advance(0.5);
    }
    // Works only while the current clock is a ManualClock. The fatal assertion returns from this
    // helper alone, so after a failed cast the calling test goes on with the old time.
    static void setNow(int year, int month, int day, int hour, int minute) {
        fd::DateComponents at;
        at.year = year, at.month = month, at.day = day, at.hour = hour, at.minute = minute;
        auto clock = std::dynamic_pointer_cast<fd::ManualClock>(fd::currentClock());
        ASSERT_TRUE(clock);
        clock->setTimeOnly(*fd::Calendar().date(at));
    }
    size_t asked(const char* path) { return http.requestsTo(path).size(); }
    // The count is the total for that path since the server started, not the number of new
    // requests: a test that already saw one list request waits for 2. More requests than asked for
    // also pass. A timeout ends only this helper, not the test that called it.
    void waitFor(const char* path, size_t count) {
        ASSERT_TRUE(fd::RunLoop::main().runUntil([&] { return asked(path) >= count; }, 10)) << path;
        settle();
    }
    // The callback runs before the push, because the title and the first request depend on what it
    // sets. The request count is also read before the push; read afterwards, it could already
    // include the new request and the wait would look for one too many.
    std::shared_ptr<JobCandidateListViewController> openList(std::function<void(JobCandidateListViewController&)> setUp = {}) {
        auto list = JobCandidateListViewController::init();
        if (setUp) setUp(*list);
        const size_t before = asked(peer::InterviewCandidateService::kListPath);
        nav->pushViewController(list, false);
        waitFor(peer::InterviewCandidateService::kListPath, before + 1);
        return list;
    }
    // The raw pointer is borrowed from the navigation stack and is good only while that screen
    // stays on it.
    ui::ViewController* top() { return nav->viewControllers().back().get(); }
    // An empty result means either that no hint is up or that its text is empty. Tests that read
    // several hints in a row reset the utility in between, so that an old text cannot pass for a
    // new one.
    static std::string hint() { return IMUIUtility::hintView() ? IMUIUtility::hintView()->detailsLabelText() : ""; }
    static std::string rightTitle(ui::ViewController& screen) {
        auto item = screen.navigationItem().rightBarButtonItem();
        return item ? item->title : "";
    }

    std::filesystem::path home_;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<IMNavigationController> nav;
    peer::HttpPeer http;
    peer::InterviewCandidateService candidates;
    // Has to stay above fastHire: members are initialised in declaration order, and fastHire is
    // built from this one.
    peer::PublishService publish;
    peer::FastHireService fastHire{publish};
};

namespace {
// Builds one row as the service sends it. The tests use four values of state: 0 for a candidate
// who can still be invited, 1 for a booked one, 2 for a reported no-show and 3 for a failed
// invitation. kfphone is the number the service call dials, while entphone and phone become the
// two ends of the free call.
nlohmann::ordered_json candidatesRow(int64_t did, int state, const char* kfphone = "400-820-1234") {
    return {{"did", did}, {"name", "候选" + std::to_string(did)}, {"sex", 1}, {"age", 22}, {"jid", "30001"},
            {"jname", "服务员"}, {"isinvite", state}, {"kfphone", kfphone}, {"entphone", "13800138000"},
            {"phone", "13900001111"}, {"resumeurl", "http://elsewhere.example/r"}};
}
}  // namespace

// The booked state decides first: with isinvite 1 the title is fixed, whether a job name is given
// or missing. Otherwise the job name goes in front of the suffix, and an empty name or a null
// written out as text in one of three spellings falls back to the default title.
TEST_F(InterviewCandidatesTest, TitlesAndHeadText) {
    struct Case {
        std::optional<std::string> name;
        std::optional<int64_t> isinvite;
        const char* title;
    };
    const Case cases[] = {{"厨师", std::nullopt, "厨师候选人"}, {"", 0, "Zvell候选人"},  {"NULL", 0, "Zvell候选人"},
                          {"null", std::nullopt, "Zvell候选人"}, {"(null)", 0, "Zvell候选人"}, {"厨师", 1, "已约候选人"},
                          {std::nullopt, 1, "已约候选人"}};
    for (const auto& c : cases)
        EXPECT_EQ(JobCandidateListViewController::titleFor(c.name, c.isinvite), c.title) << c.name.value_or("-");
    // The second number is printed as given and is not reduced by the first. In the paging test
    // inviteNum 2 and candidateNum 10 therefore read as 10 chances left, not 8.
    EXPECT_EQ(JobCandidateListViewController::headText(2, 8),
              "<font color='#999999'>已约见2位面试人，剩余</font><font color='#FF7700'>8</font><font "
              "color='#999999'>次可面试机会</font>");
}

// Pages of 20 by rows held, the footer, the counts, the booked list, and a reload on
// "RefreshInterviewList".
TEST_F(InterviewCandidatesTest, PagesTheCandidatesAndOpensTheBookedList) {
    auto list = openList([](JobCandidateListViewController& l) { l.setJName(std::string("服务员")); });
    EXPECT_EQ(list->title(), "服务员候选人");
    EXPECT_EQ(rightTitle(*list), "已约");
    EXPECT_EQ(list->dataArray.size(), 20u);
    // page holds the number to ask for next, not the one on screen: 20 rows fill page 1, so the
    // next request is for page 2.
    EXPECT_EQ(list->page, 2);
    EXPECT_TRUE(list->moreLoadFooterView && list->moreLoadFooterView->superview());
    EXPECT_EQ(list->candidateNum, 10);
    EXPECT_EQ(list->inviteNum, 2);
    EXPECT_EQ(list->headLabel->text(), "已约见2位面试人，剩余10次可面试机会");
    // Our own pictures: the head strip's mark and the rows' avatar placeholder, at their sizes.
    auto* mark = dynamic_cast<ui::Button*>(list->headView->subviews().front().get());
    ASSERT_TRUE(mark && mark->currentImage());
    EXPECT_EQ(mark->currentImage()->size(), ui::Size(10, 10));
    auto placeholder = ui::Image::named("zvell_userimg.png");
    ASSERT_TRUE(placeholder);
    EXPECT_EQ(placeholder->size(), ui::Size(60, 60));
    // The third argument of pairValue is what comes back for a missing key, so reading "-" shows
    // that a plain list sends neither jobid nor isinvite, rather than sending them empty.
    auto first = http.requestsTo(peer::InterviewCandidateService::kListPath).back().queryPairs();
    EXPECT_EQ(pairValue(first, "page"), "1");
    EXPECT_EQ(pairValue(first, "pagesize"), "20");
    EXPECT_EQ(pairValue(first, "jobid", "-"), "-");
    EXPECT_EQ(pairValue(first, "isinvite", "-"), "-");

    // The footer's handler is called directly in place of a scroll. The reply adds to the rows
    // held: 20 and 3 more make 23.
    list->hyloRefreshTableFooterDidTriggerRefresh(*list->moreLoadFooterView);
    waitFor(peer::InterviewCandidateService::kListPath, 2);
    EXPECT_EQ(pairValue(http.requestsTo(peer::InterviewCandidateService::kListPath).back().queryPairs(), "page"), "2");
    EXPECT_EQ(list->dataArray.size(), 23u);
    // Paging counts the rows held, so 23 rows still ask for a third page.
    EXPECT_EQ(list->page, 3);
    EXPECT_TRUE(list->moreLoadFooterView && list->moreLoadFooterView->superview());

    // The notification asks for the current page again.
    fd::NotificationCenter::defaultCenter().post(JobCandidateListViewController::kRefreshNotification);
    waitFor(peer::InterviewCandidateService::kListPath, 3);
    EXPECT_EQ(pairValue(http.requestsTo(peer::InterviewCandidateService::kListPath).back().queryPairs(), "page"), "3");
    // The reply for page 3 neither adds rows nor clears those already shown, so a refresh past the
    // end leaves the list as it was.
    EXPECT_EQ(list->dataArray.size(), 23u);

    // Opens a second controller of the same class that asks with isinvite=1. It has no right
    // button, so a booked list does not lead on to another one, and its 2 rows agree with the
    // inviteNum shown by the first list.
    list->alreadyInterview();
    waitFor(peer::InterviewCandidateService::kListPath, 4);
    auto* booked = dynamic_cast<JobCandidateListViewController*>(top());
    ASSERT_TRUE(booked);
    EXPECT_EQ(booked->title(), "已约候选人");
    EXPECT_EQ(rightTitle(*booked), "");
    EXPECT_EQ(pairValue(http.requestsTo(peer::InterviewCandidateService::kListPath).back().queryPairs(), "isinvite"), "1");
    EXPECT_EQ(booked->dataArray.size(), 2u);
    ui::Renderer::saveScreenshotIfRequested(*window, "interview-candidate-list-booked");
    nav->popViewController(false);
    ui::drive::advance(0.5);
    ui::Renderer::saveScreenshotIfRequested(*window, "interview-candidate-list");
}

TEST_F(InterviewCandidatesTest, EmptyRepliesKeepTheRowsOrShowTheEmptyView) {
    // The service must be emptied before the list opens, since the first request goes out with the
    // push.
    candidates.setCandidates(kUid, nlohmann::ordered_json::array());
    auto list = openList();
    EXPECT_FALSE(list->jobNoDataView->isHidden());
    EXPECT_EQ(list->jobNoDataView->textLab().text(), "暂无推荐候选人噢~\n有疑问可联系客服");
    EXPECT_FALSE(list->jobNoDataView->hasButton());

    // Replaces what the service holds; the list on screen learns of it only through the header
    // refresh below. The refresh has to hide the empty view again as well as fill the rows.
    candidates.setCandidates(kUid, nlohmann::ordered_json::array({candidatesRow(1, 0), candidatesRow(2, 1)}));
    list->hyloRefreshTableHeaderDidTriggerRefresh(*list->refreshHeaderView);
    waitFor(peer::InterviewCandidateService::kListPath, 2);
    EXPECT_EQ(list->dataArray.size(), 2u);
    EXPECT_TRUE(list->jobNoDataView->isHidden());
    // A failed page leaves the rows, without a hint.
    http.enqueue("GET", peer::InterviewCandidateService::kListPath,
                 peer::HttpReply::json(R"({"resultcode":1,"resultmsg":"服务繁忙"})"));
    // This request takes the queued error reply instead of the service's own answer. The 2 rows
    // from the previous refresh have to survive, and the empty view must stay hidden because rows
    // are still held.
    list->hyloRefreshTableHeaderDidTriggerRefresh(*list->refreshHeaderView);
    waitFor(peer::InterviewCandidateService::kListPath, 3);
    EXPECT_EQ(list->dataArray.size(), 2u);
    EXPECT_TRUE(list->jobNoDataView->isHidden());
    EXPECT_EQ(hint(), "");
}

// A failed invitation never opens the detail; its call dials only the number's dialling
// characters, and a number without digits dials nothing.
TEST_F(InterviewCandidatesTest, AFailedRowOffersTheServiceCall) {
    // The three rows differ in what a tap may do: a number mixed with other text, a number with no
    // digits at all, and a candidate in state 0 who opens normally.
    candidates.setCandidates(kUid, nlohmann::ordered_json::array({candidatesRow(1, 3, "400-820-1234 转 8"),
                                                                  candidatesRow(2, 3, "客服热线"),
                                                                  candidatesRow(3, 0)}));
    auto list = openList();
    ASSERT_EQ(list->dataArray.size(), 3u);
    list->didSelectRowAtIndexPath(*list->tableView, {0, 0});
    ASSERT_TRUE(IMUIUtility::currentAlert());
    EXPECT_EQ(IMUIUtility::currentAlert()->title(), "面试邀约失败");
    ASSERT_TRUE(ui::drive::tapAlertButton("呼叫客服"));
    ui::drive::advance(0.5);
    // From "400-820-1234 转 8" the spaces and the word are dropped while digits and hyphens stay,
    // so the 8 closes up to the number and gives 400-820-12348.
    EXPECT_EQ(fd::UrlOpener::shared().opened(), std::vector<std::string>{"tel:400-820-12348"});
    EXPECT_EQ(top(), list.get());

    // Clears the link opened by the first row; otherwise the check that the second row opens
    // nothing would still find it.
    fd::UrlOpener::shared().clear();
    list->didSelectRowAtIndexPath(*list->tableView, {0, 1});
    ASSERT_TRUE(ui::drive::tapAlertButton("呼叫客服"));
    ui::drive::advance(0.5);
    EXPECT_TRUE(fd::UrlOpener::shared().opened().empty());

    // The same tap handler on a row in state 0 pushes the detail, which shows that the alert
    // depends on the row's state and not on the list.
    list->didSelectRowAtIndexPath(*list->tableView, {0, 2});
    ui::drive::advance(0.5);
    EXPECT_EQ(top()->typeName(), "JobCandidateDetailViewController");
}

TEST_F(InterviewCandidatesTest, RowTextsAndTimes) {
    // The time is pinned before now is read, because both the cases built from now and the
    // formatter's idea of today and this year depend on it.
    setNow(2026, 12, 15, 10, 30);
    const double now = fd::clock().now();
    struct Case {
        std::string update;
        std::string shown;
    };
    // A date in the current year loses its year, and one from another year keeps it. Digit strings
    // are accepted in milliseconds and in seconds: one hour before 10:30 falls on the same day and
    // shows 09:30, three days back shows 12-12, and 400 days back is 365 days to 2025-12-15 and 35
    // more to 2025-11-10. The word for today becomes today's date, while the word for yesterday
    // and an empty string come back unchanged.
    const Case cases[] = {
        {"2026-03-04", "03-04"},
        {"2025-03-04", "2025-03-04"},
        {"今天", "12-15"},
        {std::to_string(static_cast<int64_t>(now - 3600) * 1000), "09:30"},
        {std::to_string(static_cast<int64_t>(now - 86400 * 3)), "12-12"},
        {std::to_string(static_cast<int64_t>(now - 86400 * 400)), "2025-11-10"},
        {"昨天", "昨天"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(JobCandidateTableViewCell::getTimeString(c.update), c.shown) << c.update;

    // A model with no fields set has to give readable fallback lines, since each of its fields may
    // be absent in a reply.
    JobResumeModel row;
    EXPECT_EQ(JobCandidateTableViewCell::positionLine(row), "应聘职位：无");
    EXPECT_EQ(JobCandidateTableViewCell::experienceLine(row), "工作经验：无");
    EXPECT_EQ(JobCandidateTableViewCell::thirdLine(row), "家乡：未知");
    row.time = "12月20日14时";
    EXPECT_EQ(JobCandidateTableViewCell::thirdLine(row), "家乡：未知") << "a candidate not booked shows the home town";
    row.isinvite = 1;
    EXPECT_EQ(JobCandidateTableViewCell::thirdLine(row), "面试时间：12月20日14时");
    // A null model is allowed here and gives height 0.
    EXPECT_EQ(JobCandidateTableViewCell::getHeightWithModel(nullptr), 0);

    // One cell is filled twice, as a table does when it reuses cells. The failed row turns the
    // mask on, so the booked row after it must turn it off again and not merely leave it alone.
    auto cell = std::make_shared<JobCandidateTableViewCell>("c");
    auto failed = JobResumeModel::initWithDictionary(candidatesRow(1, 3));
    cell->initDataWithModel(failed);
    EXPECT_EQ(cell->badgeLabel->text(), "失效");
    EXPECT_FALSE(cell->maskView->isHidden());
    // The height worked out from the model alone must equal the one the filled cell ends up with,
    // or rows would overlap or leave gaps.
    EXPECT_DOUBLE_EQ(cell->cellHeigh, JobCandidateTableViewCell::getHeightWithModel(failed));
    auto booked = JobResumeModel::initWithDictionary(candidatesRow(2, 2));
    cell->initDataWithModel(booked);
    EXPECT_EQ(cell->badgeLabel->text(), "已约");
    EXPECT_TRUE(cell->maskView->isHidden());

    // The native key-value row and the stand-alone candidate record.
    auto item = IMBaseObjectModel::initWithDictionary<JobCandidateDetailItem>(fd::Value{{"title", "年龄"}});
    JobCandidateDetailTableViewCell detailRow("d");
    detailRow.initDataWithModel(item);
    EXPECT_EQ(detailRow.titleLabel->text(), "年龄");
    // The item was given a title but no value, and the cell then shows two spaces instead of an
    // empty text.
    EXPECT_EQ(detailRow.detailLabel->text(), "  ");
    auto model = IMBaseObjectModel::initWithDictionary<JobCandidateModel>(fd::Value{{"name", "王芳"}, {"home", "保定"}});
    EXPECT_EQ(model->name.value_or(""), "王芳");
    EXPECT_EQ(model->home.value_or(""), "保定");
}

// States 1 and 2 share the bottom button, so only the right title tells a booked candidate from
// one whose no-show is being handled. State 0 has an invite button and no right item.
TEST_F(InterviewCandidatesTest, DetailButtonsFollowTheState) {
    struct Case {
        int state;
        const char* bottom;
        const char* right;
    };
    for (const Case& c : {Case{0, "约来聊聊", ""}, Case{1, "已约，联系求职者", "面试者未到"},
                          Case{2, "已约，联系求职者", "爽约处理中"}}) {
        auto detail = JobCandidateDetailViewController::initWithModel(JobResumeModel::initWithDictionary(candidatesRow(9, c.state)));
        // Each state gets a new detail, which is popped before the next round, so every round
        // starts from the same stack.
        ASSERT_TRUE(settled::push(*nav, detail));
        ui::drive::advance(0.5);
        EXPECT_EQ(detail->title(), "候选人详情页");
        EXPECT_EQ(detail->itemButton()->currentTitle(), c.bottom) << c.state;
        EXPECT_EQ(rightTitle(*detail), c.right) << c.state;
        ASSERT_TRUE(settled::pop(*nav));
        ui::drive::advance(0.5);
    }
}

// The ticket and device cookies go only to the service's own hosts; other schemes load nothing.
TEST_F(InterviewCandidatesTest, TheResumePageCarriesCookiesOnlyToTicketHosts) {
    // SetUp pointed all service hosts at the local server, so its address counts as the service's
    // own and receives the ticket.
    const std::string own = http.baseUrl() + peer::InterviewCandidateService::kResumePath + "?did=5001";
    auto headers = JobCandidateDetailViewController::pageHeaders(own);
    ASSERT_EQ(headers.count("Cookie"), 1u);
    // rfind with position 0 can match only at the very start, so a result of 0 means that the
    // header begins with the ticket followed by the IMEI part.
    EXPECT_EQ(headers["Cookie"].rfind(*IMMemMgr::sharedInstance().userPPU + ",IMEI=", 0), 0u);
    EXPECT_TRUE(JobCandidateDetailViewController::pageHeaders("http://elsewhere.example/r").empty());
    EXPECT_FALSE(JobCandidateDetailViewController::loadsPage("file:///etc/passwd"));
    EXPECT_FALSE(JobCandidateDetailViewController::loadsPage("javascript:alert(1)"));
    // The two rules are separate: a page on another host may load, but the check above shows that
    // its headers are empty.
    EXPECT_TRUE(JobCandidateDetailViewController::loadsPage("https://elsewhere.example/r"));

    auto row = candidatesRow(5001, 0);
    row["resumeurl"] = own;
    auto detail = JobCandidateDetailViewController::initWithModel(JobResumeModel::initWithDictionary(row));
    nav->pushViewController(detail, false);
    ui::drive::advance(0.5);
    // Exactly one load is expected, and it must carry the same headers that pageHeaders gave for
    // this address.
    ASSERT_EQ(detail->mWebView()->loadHeaders().size(), 1u);
    EXPECT_EQ(detail->mWebView()->loadHeaders().front(), headers);
    // The mark is written into the shared user defaults, so it outlasts the screen that wrote it.
    // That is why a later detail has to find it there instead of adding it again.
    const auto agent = fd::UserDefaults::standard().stringForKey(ui::WebView::kUserAgentKey);
    EXPECT_NE(agent.find(JobCandidateDetailViewController::kAgentMark), std::string::npos);
    // A second detail leaves the marked agent as it is.
    JobCandidateDetailViewController::initWithModel(JobResumeModel::initWithDictionary(row))->mWebView();
    EXPECT_EQ(fd::UserDefaults::standard().stringForKey(ui::WebView::kUserAgentKey), agent);
    ui::Renderer::saveScreenshotIfRequested(*window, "interview-candidate-detail");
}

TEST_F(InterviewCandidatesTest, ANoShowReportAndTheFreeCall) {
    // The explicit array() keeps a single row wrapped in a list, which a bare braced initialiser
    // might not do.
    candidates.setCandidates(kUid, nlohmann::ordered_json::array({candidatesRow(7, 1)}));
    auto list = openList();
    list->didSelectRowAtIndexPath(*list->tableView, {0, 0});
    ui::drive::advance(0.5);
    auto detail = std::dynamic_pointer_cast<JobCandidateDetailViewController>(nav->viewControllers().back());
    ASSERT_TRUE(detail);
    // Reporting goes through the service first; the local state moves from 1 to 2 with its answer.
    // The detail holds the same object as the list, so the list's row changes without a reload.
    detail->noInterview();
    waitFor(peer::InterviewCandidateService::kNotInterviewPath, 1);
    EXPECT_EQ(pairValue(http.requestsTo(peer::InterviewCandidateService::kNotInterviewPath).back().queryPairs(), "did"), "7");
    EXPECT_EQ(list->dataArray[0]->isinvite.value_or(-1), 2) << "the list shares the record";
    EXPECT_EQ(rightTitle(*detail), "爽约处理中");
    EXPECT_EQ(detail->itemButton()->currentTitle(), "已约，联系求职者");
    ASSERT_TRUE(IMUIUtility::currentAlert());
    EXPECT_EQ(IMUIUtility::currentAlert()->title(), "已经收到您的反馈");
    ASSERT_TRUE(ui::drive::tapAlertButton("直接呼叫客服"));
    ui::drive::advance(0.5);
    EXPECT_EQ(fd::UrlOpener::shared().opened(), std::vector<std::string>{"tel:400-820-1234"});

    // A second report is refused by the service: a hint, the state stays.
    detail->noInterview();
    waitFor(peer::InterviewCandidateService::kNotInterviewPath, 2);
    EXPECT_EQ(hint(), "该面试无法反馈");
    EXPECT_EQ(list->dataArray[0]->isinvite.value_or(-1), 2);

    // The call screen sends the employer's number (entphone) as src and the candidate's (phone) as
    // dst. The requestId checked on cancelling has to be the one this call was given.
    detail->toPhone();
    ui::drive::advance(0.5);
    ASSERT_EQ(top()->typeName(), "JobFreePhoneViewController");
    waitFor(peer::FastHireService::kCallPath, 1);
    EXPECT_EQ(pairValue(http.requestsTo(peer::FastHireService::kCallPath).back().queryPairs(), "src"), "13800138000");
    EXPECT_EQ(pairValue(http.requestsTo(peer::FastHireService::kCallPath).back().queryPairs(), "dst"), "13900001111");
    // Leaving the call cancels it through this screen.
    dynamic_cast<IMBaseViewController*>(top())->backAction();
    waitFor(peer::FastHireService::kCancelPath, 1);
    EXPECT_EQ(pairValue(http.requestsTo(peer::FastHireService::kCancelPath).back().queryPairs(), "requestId"), "req-1");
    EXPECT_EQ(top(), detail.get());
    detail->backAction();
    ui::drive::advance(0.5);
    EXPECT_EQ(top(), list.get());
}

TEST_F(InterviewCandidatesTest, DefaultTimeAndTheInterviewMoment) {
    setNow(2026, 12, 12, 9, 0);
    // The default is the following day at 14:00. The day is written with two digits and the month
    // is not, so 4 June gives "6月05日14时".
    EXPECT_EQ(JobInviteInterviewViewController::defaultTimeText(fd::clock().now()), "12月13日14时");
    setNow(2026, 6, 4, 9, 0);
    EXPECT_EQ(JobInviteInterviewViewController::defaultTimeText(fd::clock().now()), "6月05日14时");

    // Builds the expected moments through the same calendar the tests use to set the clock. The
    // result of date() is dereferenced unchecked, so pass real dates only.
    auto at = [](int y, int mo, int d, int h, int mi) {
        fd::DateComponents c;
        c.year = y, c.month = mo, c.day = d, c.hour = h, c.minute = mi;
        return *fd::Calendar().date(c);
    };
    struct Case {
        int month;
        const char* time;
        double moment;
    };
    setNow(2026, 6, 4, 9, 0);
    // The text has no year, so it comes from the current time. In June both a later December date
    // and an already past January date stay in 2026. Missing minutes count as 0, and a text that
    // cannot be read gives 0 instead of a moment.
    for (const auto& c : {Case{6, "6月5日9时", at(2026, 6, 5, 9, 0)}, Case{6, "12月13日14时30分", at(2026, 12, 13, 14, 30)},
                          Case{6, "1月3日14时", at(2026, 1, 3, 14, 0)}, Case{6, "明天", 0}})
        EXPECT_DOUBLE_EQ(JobInviteInterviewViewController::interviewMoment(c.time, fd::clock().now()), c.moment) << c.time;
    // In December a January time lies in the next year.
    setNow(2026, 12, 20, 9, 0);
    EXPECT_DOUBLE_EQ(JobInviteInterviewViewController::interviewMoment("1月3日14时", fd::clock().now()), at(2027, 1, 3, 14, 0));
    EXPECT_DOUBLE_EQ(JobInviteInterviewViewController::interviewMoment("12月21日8时", fd::clock().now()), at(2026, 12, 21, 8, 0));
    // Checks the two functions against each other over the turn of the year: the default made on
    // 31 December names 1 January, and reading it back must give 2027.
    setNow(2026, 12, 31, 9, 0);
    EXPECT_DOUBLE_EQ(JobInviteInterviewViewController::interviewMoment(
                         JobInviteInterviewViewController::defaultTimeText(fd::clock().now()), fd::clock().now()),
                     at(2027, 1, 1, 14, 0));

    struct Phone {
        const char* number;
        bool valid;
    };
    // The accepted forms are a landline with area code, an 11-digit mobile number, a 400 number
    // with an extension and a longer 95013 number. The number starting with 128 has the right
    // length but is refused for its prefix, 1381234567 is one digit short, and an empty text is
    // not valid either.
    for (const auto& p : {Phone{"010-88886666", true}, Phone{"13812345678", true}, Phone{"4008201234-12", true},
                          Phone{"95013123456", true}, Phone{"12812345678", false}, Phone{"1381234567", false},
                          Phone{"", false}})
        EXPECT_EQ(JobInviteInterviewViewController::isValidPhone(p.number), p.valid) << p.number;
}

// From the detail: the form filled from the company profile, the checks in order, the time
// check, then the confirmed invitation books the candidate and shows the detail again; back
// from it returns to the list.
TEST_F(InterviewCandidatesTest, TheFormChecksThenBooksTheCandidate) {
    setNow(2026, 6, 4, 9, 0);
    candidates.setCandidates(kUid, nlohmann::ordered_json::array({candidatesRow(11, 0)}));
    auto list = openList();
    list->didSelectRowAtIndexPath(*list->tableView, {0, 0});
    ui::drive::advance(0.5);
    auto detail = std::dynamic_pointer_cast<JobCandidateDetailViewController>(nav->viewControllers().back());
    ASSERT_TRUE(detail);
    // A dark bar is set first, so that the white found later must come from the form.
    nav->navigationBar().setBarTintColor(ui::Color::rgba(0.2, 0.2, 0.2));
    detail->invite();
    waitFor(peer::InterviewCandidateService::kCompanyInfoPath, 1);
    auto form = std::dynamic_pointer_cast<JobInviteInterviewViewController>(nav->viewControllers().back());
    ASSERT_TRUE(form);
    EXPECT_EQ(nav->navigationBar().barTintColor(), ui::Color::whiteColor()) << "the form whitens the bar";
    // The rows are, in order, time, position, contact, phone and address. The time is the computed
    // default, the position comes from the candidate's jname, and the last three need the company
    // profile, which is why the test waits for that request first.
    ASSERT_EQ(form->listData.size(), 5u);
    EXPECT_EQ(form->rowModel(0)->info.value_or(""), "6月05日14时");
    EXPECT_EQ(form->rowModel(1)->info.value_or(""), "服务员");
    EXPECT_EQ(form->rowModel(2)->info.value_or(""), "王经理");
    EXPECT_EQ(form->rowModel(3)->info.value_or(""), "010-88886666");
    EXPECT_EQ(form->rowModel(4)->info.value_or(""), "望京街道10号");
    EXPECT_FALSE(IMUIUtility::loadingView() && IMUIUtility::loadingView()->superview());

    EXPECT_EQ(form->title(), "面试邀请");
    // The time row opens the chooser in a pop-up on tomorrow, 14时, 0分; confirming keeps that time.
    form->didSelectRowAtIndexPath(*form->listView, {0, 0});
    ui::drive::advance(0.5);
    ASSERT_TRUE(form->popView);
    ui::Renderer::saveScreenshotIfRequested(*window, "interview-invitation-time");
    auto* confirm = ui::drive::findByText(*window, "确认");
    ASSERT_TRUE(confirm);
    ASSERT_TRUE(ui::drive::tap(*confirm));
    ui::drive::advance(0.5);
    // The chooser writes the day without the leading zero, so the text changes from "6月05日" to
    // "6月5日" although the moment is the same.
    EXPECT_EQ(form->rowModel(0)->info.value_or(""), "6月5日14时");

    // A time already past today.
    form->selectedFinishWithType(fd::Value{{"timedata", "6月4日8时"}, {"selectdata", {"0", "8", "0"}}}, 0);
    form->submitClickHandler();
    EXPECT_EQ(hint(), "请选择正确面试时间");
    // selectdata is the day counted from today, the hour and the minute: "2" from 4 June is 6
    // June, then 10 and 30. This time lies ahead of the clock, so none of the hints below can come
    // from the time check.
    form->selectedFinishWithType(fd::Value{{"timedata", "6月6日10时30分"}, {"selectdata", {"2", "10", "30"}}}, 0);
    EXPECT_EQ(form->rowModel(0)->info.value_or(""), "6月6日10时30分");

    // The checks in order.
    struct Step {
        std::function<void()> change;
        const char* hint;
    };
    // Each step repairs the field broken before it and breaks the next one, so the hint shows
    // which check stops the form first. The address check looks at the stored area id and not at
    // the visible text: erasing localid is enough to fail it.
    const Step steps[] = {
        {[&] { form->rowModel(2)->info = std::string(); }, "请填写联系人"},
        {[&] { form->rowModel(2)->info = std::string("李经理"), form->rowModel(3)->info = std::string(); }, "请填写联系电话"},
        {[&] { form->rowModel(3)->info = std::string("12812345678"); }, "请填写有效电话号码"},
        {[&] { form->rowModel(3)->info = std::string("13812345678"), form->selectedData.erase("localid"); }, "请输入面试地址"},
    };
    for (const auto& s : steps) {
        // Clears the previous hint, so that the text read below belongs to this submit. No alert
        // may be up either, as nothing should be offered for confirmation while a check fails.
        IMUIUtility::resetForTesting();
        s.change();
        form->submitClickHandler();
        EXPECT_EQ(hint(), s.hint);
        EXPECT_FALSE(IMUIUtility::currentAlert() && IMUIUtility::currentAlert()->superview());
    }
    // Supplies the ids that the last step left incomplete: areaId becomes localid and bussId
    // becomes sqid in the request, while the row itself shows only the detailed address.
    IMPubAddressDataModel place;
    place.cityId = "1", place.areaId = "1143", place.bussId = "11431", place.cityName = "北京";
    place.areaName = "海淀", place.bussName = "中关村", place.detailAddress = "中关村大街1号";
    place.curCoordinate = {39.98, 116.31};
    form->finishWorkPlaceWithDetailModel(std::make_shared<IMPubAddressDataModel>(place));
    EXPECT_EQ(form->rowModel(4)->info.value_or(""), "中关村大街1号");

    IMUIUtility::resetForTesting();
    form->submitClickHandler();
    ASSERT_TRUE(IMUIUtility::currentAlert());
    EXPECT_EQ(IMUIUtility::currentAlert()->title(), "6月6日10时30分面试求职者");
    // The typed phone is already in the shared record when the alert appears, before the
    // invitation is confirmed or sent.
    EXPECT_EQ(list->dataArray[0]->entphone.value_or(""), "13812345678");
    ui::Renderer::saveScreenshotIfRequested(*window, "interview-invitation-form");
    // Counted before the invitation goes: its reply may reload the list before the loop is idle.
    const size_t pages = asked(peer::InterviewCandidateService::kListPath);
    ASSERT_TRUE(ui::drive::tapAlertButton("确定"));
    ui::drive::advance(0.5);
    waitFor(peer::InterviewCandidateService::kInvitePath, 1);
    auto sent = http.requestsTo(peer::InterviewCandidateService::kInvitePath).back().queryPairs();
    fd::DateComponents when;
    when.year = 2026, when.month = 6, when.day = 6, when.hour = 10, when.minute = 30;
    // All sixteen parameters: the chosen place, the typed contact, the candidate and the moment.
    std::vector<std::pair<std::string, std::string>> expected = {
        {"uid", std::to_string(kUid)}, {"cityid", "1"}, {"localid", "1143"}, {"sqid", "11431"},
        {"cityname", "北京"}, {"localname", "海淀"}, {"sqname", "中关村"}, {"phone", "13812345678"},
        {"contact", "李经理"}, {"latitude", "39.98"}, {"longitude", "116.31"}, {" jid", "30001"},
        {"address", "中关村大街1号"}, {"did", "11"}, {"time", "6月6日10时30分"},
        {"datetime", std::to_string(static_cast<int64_t>(*fd::Calendar().date(when) * 1000))}};
    // Both sides are sorted, so the order of the parameters does not matter. The whole lists are
    // compared, so a missing, extra or repeated parameter fails as well as a wrong value. The
    // datetime value is in milliseconds, the calendar's seconds times 1000.
    std::sort(sent.begin(), sent.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sent, expected);
    waitFor(peer::InterviewCandidateService::kListPath, pages + 1);

    EXPECT_EQ(list->dataArray[0]->isinvite.value_or(-1), 1);
    auto booked = std::dynamic_pointer_cast<JobCandidateDetailViewController>(nav->viewControllers().back());
    ASSERT_TRUE(booked);
    // The detail shown after booking is a new object, not the one the form was opened from. A
    // single step back from it must reach the list, with neither the form nor the old detail in
    // between.
    EXPECT_NE(booked, detail);
    EXPECT_EQ(booked->itemButton()->currentTitle(), "已约，联系求职者");
    EXPECT_EQ(rightTitle(*booked), "面试者未到");
    // Checks the service's own record too, so that the booking is known to exist beyond the
    // screens.
    EXPECT_EQ(candidates.candidates(kUid)[0].value("isinvite", 0), 1);
    booked->backAction();
    ui::drive::advance(0.5);
    EXPECT_EQ(top(), list.get());
}

TEST_F(InterviewCandidatesTest, AFailedInvitationKeepsTheForm) {
    setNow(2026, 6, 4, 9, 0);
    auto candidate = JobResumeModel::initWithDictionary(candidatesRow(12, 0));
    auto form = JobInviteInterviewViewController::initWithModel(candidate);
    nav->pushViewController(form, false);
    waitFor(peer::InterviewCandidateService::kCompanyInfoPath, 1);
    struct Reply {
        const char* body;
        const char* hint;
    };
    // The first reply is a refusal, and the service's own message is shown. The second reports
    // success but carries an array as its result, which the form does not accept, so a general
    // failure text appears instead.
    for (const auto& r : {Reply{R"({"resultcode":3,"resultmsg":"您的面试次数不足"})", "您的面试次数不足"},
                          Reply{R"({"resultcode":0,"resultmsg":"","result":[1]})", "请求失败"}}) {
        IMUIUtility::resetForTesting();
        http.enqueue("GET", peer::InterviewCandidateService::kInvitePath, peer::HttpReply::json(r.body));
        // Taken on every round, since the count on the server keeps growing: the first round waits
        // for 1 and the second for 2.
        const size_t before = asked(peer::InterviewCandidateService::kInvitePath);
        form->submitClickHandler();
        ASSERT_TRUE(ui::drive::tapAlertButton("确定"));
        ui::drive::advance(0.5);
        waitFor(peer::InterviewCandidateService::kInvitePath, before + 1);
        EXPECT_EQ(hint(), r.hint);
        EXPECT_EQ(top(), form.get());
        // The form works on the caller's candidate object, so a failed invitation must leave its
        // state at 0.
        EXPECT_EQ(candidate->isinvite.value_or(-1), 0);
    }
    // A company profile that cannot be read leaves the rows empty; submit stops at the position.
    http.enqueue("GET", peer::InterviewCandidateService::kCompanyInfoPath,
                 peer::HttpReply::json(R"({"respCode":0,"respData":"not json"})"));
    auto bare = JobInviteInterviewViewController::initWithModel(candidate);
    nav->pushViewController(bare, false);
    waitFor(peer::InterviewCandidateService::kCompanyInfoPath, 2);
    EXPECT_FALSE(bare->rowModel(2)->hasInfo());
    IMUIUtility::resetForTesting();
    // The contact, phone and address are empty as well, so this hint shows that the position is
    // checked before them.
    bare->submitClickHandler();
    EXPECT_EQ(hint(), "没有邀请职位");
}

// Row types the form itself does not use, as its cell lays them out: 3 the value in up to three
// lines in an 83-point row with the arrow, 4 a field followed by "人", 8 a field like 9 and 10
// whose typing goes into the row.
TEST_F(InterviewCandidatesTest, TheFormCellLaysOutTypesThreeFourAndEight) {
    // The types are changed only after the profile request has been answered, because that reply
    // fills the rows and could overwrite the values set here.
    auto form = JobInviteInterviewViewController::initWithModel(
        JobResumeModel::initWithDictionary(fd::Value{{"did", 11}, {"jid", "30001"}, {"jname", "服务员"}}));
    nav->pushViewController(form, false);
    waitFor(peer::InterviewCandidateService::kCompanyInfoPath, 1);
    const std::string longPlace = "北京市朝阳区望京街道望京SOHO塔三B座二十层东侧的第二间会议室旁边的面试间";
    form->rowModel(0)->type = 3, form->rowModel(0)->info = longPlace;
    form->rowModel(2)->type = 4, form->rowModel(2)->info = std::string("5");
    form->rowModel(3)->type = 8, form->rowModel(3)->info = std::string();
    // Changing the row models does not touch cells already laid out; the reload makes the table
    // build them again with the new types.
    form->listView->reloadData();
    ui::drive::advance(0.1);
    // Gives null when the row has no cell or its cell is of another class, so each use checks the
    // pointer first.
    auto cell = [&](int row) { return dynamic_cast<JobInviteInterviewCell*>(form->listView->cellForRowAtIndexPath({0, row})); };

    auto* tall = cell(0);
    ASSERT_TRUE(tall);
    EXPECT_EQ(tall->cellHeight(), 83);
    EXPECT_EQ(tall->accessoryType, ui::TableViewCellAccessoryType::DisclosureIndicator);
    EXPECT_FALSE(tall->infoLabel()->isHidden());
    EXPECT_TRUE(tall->inputField()->isHidden());
    EXPECT_EQ(tall->infoLabel()->numberOfLines(), 3);
    EXPECT_EQ(tall->infoLabel()->text(), longPlace);
    // More than one and a half title heights cannot be a single line, so the long address must
    // really have wrapped within the three lines allowed.
    EXPECT_GT(tall->infoLabel()->frame().height(), 1.5 * tall->titleLabel->frame().height()) << "wrapped";

    auto* people = cell(2);
    ASSERT_TRUE(people);
    EXPECT_EQ(people->cellHeight(), 44);
    EXPECT_EQ(people->accessoryType, ui::TableViewCellAccessoryType::None);
    EXPECT_FALSE(people->inputField()->isHidden());
    EXPECT_EQ(people->inputField()->text(), "5");
    EXPECT_FALSE(people->accessoryLabel()->isHidden());
    EXPECT_EQ(people->accessoryLabel()->text(), "人");
    EXPECT_TRUE(people->infoLabel()->isHidden());

    auto* field = cell(3);
    ASSERT_TRUE(field);
    EXPECT_EQ(field->accessoryType, ui::TableViewCellAccessoryType::None);
    EXPECT_FALSE(field->inputField()->isHidden());
    EXPECT_TRUE(field->accessoryLabel()->isHidden());
    // The row's info was set to an empty text, so the field has only its prompt to show.
    EXPECT_EQ(field->inputField()->placeholder(), form->rowModel(3)->prompt.value_or(""));
    // type returns how many characters the field took: 8 digits after "010-" make 12. The next
    // check reads the row model and not the field, since submitting reads its values from the
    // rows.
    ASSERT_EQ(ui::drive::type(*field->inputField(), "010-88886666"), 12u);
    EXPECT_EQ(form->rowModel(3)->info.value_or(""), "010-88886666");
}
