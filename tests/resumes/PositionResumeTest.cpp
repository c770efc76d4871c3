/*
 * Runs the list of resumes received for a position against a local HTTP peer and checks paging,
 * the empty view, failures, opening a detail and dialling. Opening asks for page 1 twice; an
 * answer that fills a page moves currentPageNum on, and a short or empty one leaves no load-more
 * footer. Rows are placed by the page their request asked for, which keeps repeated answers from
 * doubling them. Progress is followed by counting handled answers in a subclass of the screen, so
 * the expected total grows with the requests a test makes.
 */
#include "tests/recruiting/RecruitingFixture.h"

#include "net/ServiceHosts.h"
#include "base/screen/ColorAdditions.h"
#include "foundation/UrlOpener.h"
#include "peers/http/server/HttpPeer.h"
#include "peers/http/resumes/PositionResumeService.h"
#include "resumes/position/JobPositionResumeViewController.h"
#include "render/Renderer.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "widgets/IMBaseViewController.h"
#include "widgets/web/IMWebView.h"

namespace {
constexpr const char* kPositionListPath = peer::PositionResumeService::kPath;

// Only the job id is set; it is what goes out as pid.
std::shared_ptr<JobPositionDataModel> positionListItem(const std::string& jobid) {
    auto position = std::make_shared<JobPositionDataModel>();
    position->jobid = jobid;
    return position;
}

// The envelope itself succeeds with respCode 0 and the refusal sits inside it: respData is a
// string that holds its own JSON with resultcode and message, which is why dump() runs twice.
peer::HttpReply positionListRefusal(int code, const std::string& message) {
    fd::Value inner{{"resultcode", code}, {"resultmsg", message}};
    return peer::HttpReply::json(fd::Value{{"respCode", 0}, {"respData", inner.dump()}}.dump());
}
}  // namespace

// The screen, counting the list answers it handled.
struct CountingPositionScreen : JobPositionResumeViewController {
    int answers = 0;
    void reqPositionResumeListSuccess(const std::optional<ResumeList>& list, int page) override {
        // The base class runs first, so once answers has risen the rows and the page number are
        // already updated.
        JobPositionResumeViewController::reqPositionResumeListSuccess(list, page);
        ++answers;
    }
    void reqPositionResumeListError(const std::string& message, int page) override {
        JobPositionResumeViewController::reqPositionResumeListError(message, page);
        ++answers;
    }
};

// Calls init() by hand, since the subclass is made with make_shared and not with create(), and
// sets the position before the screen is pushed.
static std::shared_ptr<CountingPositionScreen> countingPositionScreen(const std::string& jobid) {
    auto screen = std::make_shared<CountingPositionScreen>();
    screen->init();
    screen->setPositionItem(positionListItem(jobid));
    return screen;
}

class PositionResumeTest : public RecruitingTest {
protected:
    void SetUp() override {
        RecruitingTest::SetUp();
        giveTicket();
        resumes.install(http);
        ASSERT_TRUE(serveFrom(http));
        fd::UrlOpener::shared().clear();
        showRoot(root, nav);
    }
    void TearDown() override {
        // Drops the fixture's hold on the screen before the base tears down and the peer stops.
        screen.reset();
        RecruitingTest::TearDown();
        http.stop();
        fd::UrlOpener::shared().clear();
    }

    // Pushes the list of a position and waits for the two first-page answers.
    void open(const std::string& jobid) {
        screen = countingPositionScreen(jobid);
        nav->pushViewController(screen, true);
        ui::drive::advance(0.5);
        settleRequests(2);
    }
    std::vector<peer::HttpExchange> asked() { return http.requestsTo(kPositionListPath); }
    // Waits until the screen has handled `count` list answers, then lets the 0.1 s finishing run.
    void settleRequests(int count) {
        // The count is the total since the screen was made, not the number of new answers: after
        // two opening answers, one more request means waiting for 3.
        ASSERT_TRUE(fd::RunLoop::main().runUntil([&] { return screen->answers >= count; }, 10));
        ui::drive::advance(0.2);
    }
    // Calls the footer's callback directly, without scrolling. It needs a footer in place, so a
    // test that has reached the last page cannot use it.
    void loadMore() {
        ASSERT_TRUE(screen->moreLoadFooterView && screen->moreLoadFooterView->superview());
        int before = screen->answers;
        screen->hyloRefreshTableFooterDidTriggerRefresh(*screen->moreLoadFooterView);
        settleRequests(before + 1);
    }
    // Asks the data source for the cell, so rows outside the visible part can be read too.
    std::string rowName(int row) {
        auto cell = screen->cellForRowAtIndexPath(*screen->resumeTableView, {0, row});
        return static_cast<JobNormalResumeCell&>(*cell).titleLabel->text();
    }
    bool footerShown() { return screen->moreLoadFooterView && screen->moreLoadFooterView->superview(); }
    std::string hint() { return IMUIUtility::hintView() ? IMUIUtility::hintView()->detailsLabelText() : ""; }

    peer::HttpPeer http;
    peer::PositionResumeService resumes;
    std::shared_ptr<IMBaseViewController> root;
    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<CountingPositionScreen> screen;
};

TEST_F(PositionResumeTest, OpeningAsksForPageOneTwiceAndPagesOnFromWhatEachAnswerAskedFor) {
    auto plain = JobPositionResumeViewController::create();
    EXPECT_EQ(plain->cellHeight, 75);
    screen = countingPositionScreen("30001");
    EXPECT_EQ(screen->title(), "收到的简历");
    EXPECT_EQ(screen->cellHeight, 75);
    nav->pushViewController(screen, true);
    // The loading view is up as soon as the push is made, before time is advanced for the answers.
    ASSERT_TRUE(IMUIUtility::loadingView());
    EXPECT_EQ(IMUIUtility::loadingView()->labelText(), "加载中...");
    ui::drive::advance(0.5);
    settleRequests(2);
    EXPECT_FALSE(IMUIUtility::loadingView() && IMUIUtility::loadingView()->superview());

    auto requests = asked();
    ASSERT_EQ(requests.size(), 2u);
    for (const auto& request : requests) {
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.queryValue("uid"), "700");
        EXPECT_EQ(request.queryValue("type"), "2");
        EXPECT_EQ(request.queryValue("p"), "1");
        EXPECT_EQ(request.queryValue("pid"), "30001");
        EXPECT_EQ(request.queryValue("ps"), "20");
    }
    // Both answers are first pages: 20 rows, not 40, and the next page is 2.
    ASSERT_EQ(screen->resumeList.size(), 20u);
    EXPECT_EQ(screen->resumeTableView->numberOfRowsInSection(0), 20);
    EXPECT_EQ(screen->currentPageNum, 2);
    EXPECT_TRUE(footerShown());
    EXPECT_TRUE(screen->noDataView->isHidden());
    EXPECT_EQ(rowName(0), "求职者1");
    ui::Renderer::saveScreenshotIfRequested(*window, "resumes-position-list");

    loadMore();
    EXPECT_EQ(asked().back().queryValue("p"), "2");
    ASSERT_EQ(screen->resumeList.size(), 40u);
    EXPECT_EQ(rowName(20), "求职者21");
    EXPECT_EQ(screen->currentPageNum, 3);
    // Page 3 brings 45 - 40 = 5 rows, fewer than the 20 asked for, so the footer goes and the page
    // number stays at 3.
    loadMore();
    EXPECT_EQ(asked().back().queryValue("p"), "3");
    EXPECT_EQ(screen->resumeList.size(), 45u);
    EXPECT_EQ(rowName(44), "求职者45");
    EXPECT_FALSE(footerShown());
    EXPECT_EQ(screen->currentPageNum, 3);

    // One reuse identifier per row.
    auto cell = screen->cellForRowAtIndexPath(*screen->resumeTableView, {0, 7});
    EXPECT_EQ(cell->reuseIdentifier(), "JobNormalResumeCell7");
    EXPECT_EQ(screen->resumeTableView->rectForRowAtIndexPath({0, 1}).height(), 75);
}

TEST_F(PositionResumeTest, ALatePageIsPlacedAtItsOwnRows) {
    resumes.setResumes(5, peer::PositionResumeService::sampleResumes(60));
    open("5");
    ASSERT_EQ(screen->resumeList.size(), 20u);
    // Two load-mores for page 2 before either answers: the rows are 40, not 60.
    screen->hyloRefreshTableFooterDidTriggerRefresh(*screen->moreLoadFooterView);
    // Neither answer has been handled yet, so currentPageNum is still 2 and this call asks for
    // page 2 again.
    screen->hyloRefreshTableFooterDidTriggerRefresh(*screen->moreLoadFooterView);
    // Two opening answers and two load-mores make 4.
    settleRequests(4);
    EXPECT_EQ(screen->resumeList.size(), 40u);
    EXPECT_EQ(rowName(39), "求职者40");
    // The next page comes from the page asked for, 2 + 1 = 3; counting up per answer would give 4.
    EXPECT_EQ(screen->currentPageNum, 3);
}

TEST_F(PositionResumeTest, ExactlyOnePageKeepsTheFooterUntilAnEmptyPageRemovesIt) {
    // A full page of 20 cannot show that it was the last, so the footer stays until page 2 comes
    // back empty.
    resumes.setResumes(6, peer::PositionResumeService::sampleResumes(20));
    open("6");
    EXPECT_EQ(screen->resumeList.size(), 20u);
    EXPECT_TRUE(footerShown());
    loadMore();
    EXPECT_EQ(asked().back().queryValue("p"), "2");
    EXPECT_FALSE(footerShown());
    EXPECT_EQ(screen->resumeList.size(), 20u);
    EXPECT_EQ(screen->currentPageNum, 2);
    EXPECT_TRUE(screen->resumeTableView->superview());
}

TEST_F(PositionResumeTest, APositionWithoutResumesShowsTheEmptyViewAndAsksAgainOnReturn) {
    open("404");
    // The table is taken out of its superview, not merely hidden, and comes back with the first
    // rows.
    EXPECT_FALSE(screen->resumeTableView->superview());
    ASSERT_FALSE(screen->noDataView->isHidden());
    EXPECT_TRUE(ui::drive::isVisible(*screen->nodataLabel));
    EXPECT_EQ(screen->nodataLabel->text(), "暂无简历");
    // On the 640 x 1136 pixel screen the view starts 44 points lower.
    ui::Rect bounds = screen->view()->bounds();
    EXPECT_EQ(screen->noDataView->frame(), ui::Rect(0, 44, bounds.width(), bounds.height() - 44));
    auto* picture = ui::drive::find<ui::ImageView>(*screen->noDataView);
    ASSERT_TRUE(picture && picture->image());
    EXPECT_EQ(picture->frame().origin.y, 63.5);
    EXPECT_EQ(picture->frame().midX(), bounds.width() / 2);
    EXPECT_EQ(screen->nodataLabel->frame(), ui::Rect(0, picture->frame().maxY() + 10, 320, 80));
    ui::Renderer::saveScreenshotIfRequested(*window, "resumes-position-list-empty");

    nav->pushViewController(std::make_shared<IMBaseViewController>(), false);
    ui::drive::advance(0.5);
    // The rows are put in place while another screen covers the list, so the request made on
    // return finds 3; that is the third answer.
    resumes.setResumes(404, peer::PositionResumeService::sampleResumes(3));
    nav->popViewController(false);
    ui::drive::advance(0.5);
    settleRequests(3);
    EXPECT_EQ(screen->resumeList.size(), 3u);
    EXPECT_TRUE(screen->resumeTableView->superview());
    EXPECT_TRUE(screen->noDataView->isHidden());
    EXPECT_FALSE(footerShown());
}

TEST_F(PositionResumeTest, AFailedRequestHintsEndsThePullOrTheLoadMoreAndKeepsThePage) {
    open("30001");
    ASSERT_EQ(screen->currentPageNum, 2);

    // A pull that the server refuses: the pull starts again from page 1 and ends.
    http.enqueue("GET", kPositionListPath, positionListRefusal(-1, "服务器繁忙，请稍后再试"));
    ui::drive::drag(*screen->resumeTableView, {0, 260});
    ASSERT_TRUE(screen->reloading);
    settleRequests(3);
    EXPECT_EQ(hint(), "服务器繁忙，请稍后再试");
    EXPECT_FALSE(screen->reloading);
    // The pull set the page back to 1 and the refusal did not move it on, while the 20 old rows
    // stay.
    EXPECT_EQ(screen->currentPageNum, 1);
    EXPECT_EQ(screen->resumeList.size(), 20u);

    // A load-more that fails on the way keeps the page it asked for.
    peer::HttpReply broken;
    broken.status = 500;
    http.enqueue("GET", kPositionListPath, broken);
    loadMore();
    EXPECT_EQ(asked().back().queryValue("p"), "1");
    EXPECT_FALSE(hint().empty());
    EXPECT_FALSE(screen->moreLoading);
    EXPECT_EQ(screen->currentPageNum, 1);
    EXPECT_EQ(screen->resumeList.size(), 20u);
    EXPECT_TRUE(footerShown());
    // Asked again, page 1 takes its own rows instead of being appended.
    loadMore();
    // Page 1 takes rows 0 to 19 again, so the list stays at 20 and only the page number moves, to
    // 2.
    EXPECT_EQ(screen->resumeList.size(), 20u);
    EXPECT_EQ(screen->currentPageNum, 2);
    loadMore();
    EXPECT_EQ(asked().back().queryValue("p"), "2");
    EXPECT_EQ(screen->resumeList.size(), 40u);
}

TEST_F(PositionResumeTest, ARowOpensTheDetailUnlessTheResumeIsClosedAndADeletionTakesItsRow) {
    open("30001");
    ASSERT_TRUE(ui::drive::selectRow(*screen->resumeTableView, {0, 3}));  // closed by the job seeker
    ui::drive::advance(0.5);
    EXPECT_EQ(nav->topViewController(), screen.get());

    ASSERT_TRUE(ui::drive::selectRow(*screen->resumeTableView, {0, 1}));
    ui::drive::advance(0.5);
    auto detail = screen->resumeDetailViewController;
    ASSERT_TRUE(detail);
    EXPECT_EQ(nav->topViewController(), detail.get());
    // Detail and list share one resume object, so a change made through either is seen by the
    // other.
    EXPECT_EQ(detail->resume, screen->resumeList[1]);
    EXPECT_EQ(detail->type, 2);
    EXPECT_EQ(detail->reportFromType, 109);
    EXPECT_TRUE(detail->hidesBottomBarWhenPushed);
    EXPECT_FALSE(screen->resumeTableView->indexPathForSelectedRow());

    // The detail holds its delegate weakly; the locked pointer keeps it alive for the calls below.
    auto told = detail->delegate.lock();
    ASSERT_TRUE(told);
    // Read in the detail: the row turns light grey.
    auto rowTitle = [&](int row) {
        auto cell = screen->cellForRowAtIndexPath(*screen->resumeTableView, {0, row});
        return static_cast<JobNormalResumeCell&>(*cell).titleLabel->textColor();
    };
    EXPECT_EQ(rowTitle(1), ColorAdditions::imDarkGrayColor());
    screen->resumeList[1]->isread = 1;
    told->jobResumeReadStateChange(screen->resumeList[1]);
    EXPECT_EQ(rowTitle(1), ColorAdditions::imLightGrayColor());

    // A pointer of its own keeps the resume alive after the list has dropped its row.
    auto deleted = screen->resumeList[1];
    told->jobResumeDelete(deleted);
    nav->popViewController(false);
    ui::drive::advance(0.5);
    EXPECT_EQ(screen->resumeList.size(), 19u);
    EXPECT_EQ(rowName(1), "求职者3");
    EXPECT_EQ(asked().size(), 2u);  // a list with rows is not asked for again
}

TEST_F(PositionResumeTest, TheCallButtonDialsOnlyTheNumbersDiallingCharacters) {
    open("30001");
    auto cell = std::static_pointer_cast<JobNormalResumeCell>(
        screen->cellForRowAtIndexPath(*screen->resumeTableView, {0, 0}));
    // The cell hands the call on to the screen, which makes a hidden web view for it and opens the
    // tel address.
    cell->callPhone();
    ASSERT_TRUE(screen->callWebview);
    EXPECT_EQ(fd::UrlOpener::shared().opened(), (std::vector<std::string>{"tel:13810000001"}));
    EXPECT_TRUE(screen->callWebview->isHidden());
    EXPECT_EQ(screen->callWebview->superview(), screen->view().get());

    struct Case {
        std::optional<std::string> phone;
        std::string dialled;  // empty: the hint instead
    };
    // Spaces are dropped while digits, plus and hyphen are kept, so "138 0013 8000" dials
    // 13800138000. Text without a digit, such as "--" or "call me", and a missing number give the
    // hint and dial nothing.
    const Case cases[] = {
        {std::string("138 0013 8000"), "tel:13800138000"},
        {std::string("+86-10-6000;javascript:x()"), "tel:+86-10-6000"},
        {std::string("(null)"), ""},
        {std::string(""), ""},
        {std::nullopt, ""},
        {std::string("NULL"), ""},
        {std::string("call me"), ""},
        {std::string("--"), ""},
        {std::string("+ -;+"), ""},
    };
    for (const auto& c : cases) {
        // Held so that the view can still be checked after the screen has replaced it.
        auto previous = screen->callWebview;
        // Clears the hint and then the opened addresses, so that what is read below belongs to
        // this number alone.
        IMUIUtility::resetForTesting();
        fd::UrlOpener::shared().clear();
        screen->callPhoneActionWithPhoneNum(c.phone);
        EXPECT_FALSE(previous->superview()) << c.dialled;  // the last call's view goes
        if (c.dialled.empty()) {
            EXPECT_EQ(hint(), "电话号码验证失败，请刷新列表重试") << c.phone.value_or("<none>");
            // A refused number takes the old view off the screen but makes no new one, so the
            // member still points to it.
            EXPECT_EQ(screen->callWebview, previous);
            EXPECT_TRUE(fd::UrlOpener::shared().opened().empty());
        } else {
            EXPECT_EQ(hint(), "");
            EXPECT_EQ(fd::UrlOpener::shared().opened(), (std::vector<std::string>{c.dialled}));
        }
    }
}
