/*
 * Drives the recruiting resume lists against a local HTTP peer with canned services and checks
 * what reaches the wire and what the screens show. The fixture installs the services, starts the
 * peer and shows a root controller. A test then puts a list in the root's view, and its requests
 * travel to the peer and come back to the list through the run loop. Waiting rests on running
 * totals: settle() compares the requests received since the test began with the answers the list
 * has handled. Odd replies are queued for a path before the action that fetches them, since one
 * queued reply serves one request.
 */
#include "foundation/TimeoutFactor.h"
#include "tests/recruiting/RecruitingFixture.h"

#include "account/IMLoginProxy.h"
#include "net/ServiceHosts.h"
#include "net/report/IMReport.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UrlOpener.h"
#include "peers/http/server/HttpPeer.h"
#include "peers/http/resumes/PositionResumeService.h"
#include "peers/http/publishing/PostingReplies.h"
#include "peers/http/resumes/ResumeSearchService.h"
#include "peers/http/resumes/SeekerListService.h"
#include "resumes/position/JobPositionResumeProxy.h"
#include "resumes/seekers/JobParseDataToModel.h"
#include "resumes/seekers/JobSeekerListModels.h"
#include "resumes/seekers/JobSeekerNetRequest.h"
#include "resumes/seekers/JobSeekerTableView.h"
#include "resumes/seekers/JobseekerTabViewController.h"
#include "resumes/seekers/lists/JobSeekerResumeListViewController.h"
#include "resumes/candidates/JobCandidateListViewController.h"
#include "tests/support/tabs/JobInviteTabStandIn.h"
#include "tests/support/tabs/JobMainMgrStandIn.h"
#include "render/Renderer.h"
#include "storage/models/IMZPVipInfoModel.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"
#include "widgets/IMBaseViewController.h"
#include "widgets/placeholder/JobNoDataView.h"
#include "widgets/web/IMWebView.h"

#include <algorithm>

namespace {
// The same path serves for queueing odd replies and for picking the resume-list requests out of
// the peer's log, so the two cannot drift apart.
constexpr const char* kSeekerListsResumePath = peer::SeekerListService::kResumeListPath;

// What a request object told its owner, in order.
struct SeekerListsRecorder : JobSeekerNetRequestDeletate {
    // One callback as it came. The message is filled for failures alone, and the model may be null
    // even when failed is false: a refusal without data ends that way.
    struct Answer {
        int tag = 0;
        bool failed = false;
        std::string message;
        std::shared_ptr<JobSeekerListReply> model;
    };
    // Kept in arrival order, so front() is the first answer and the size tells awaitAnswers when
    // to stop.
    std::vector<Answer> answers;
    void requestFinishWithModelAndTag(const std::shared_ptr<JobSeekerListReply>& model, int tag) override {
        answers.push_back({tag, false, "", model});
    }
    void requestFinishWithFailAndTag(const std::string& message, int tag) override {
        answers.push_back({tag, true, message, nullptr});
    }
};

// Wraps a body with the defaults of a JSON reply. Tests change the returned copy before queueing
// it, for example its status, hold or delaySeconds. An empty body gives the blank reply that the
// lists treat as a failure.
peer::HttpReply seekerListsReply(const std::string& body) {
    peer::HttpReply reply = peer::HttpReply::json(body);
    return reply;
}

// The usage events recorded so far with that name, from the lines waiting in the reporter.
int seekerListsEventCount(const std::string& name) {
    auto& reporter = IMReport::shareIntance();
    // The reporter works through a queue of its own, so it has to finish first; otherwise an event
    // just recorded could be absent from the pending lines and the count would come out too low.
    reporter.waitForQueue();
    int count = 0;
    for (const auto& line : reporter.pendingLines())
        if (IMReport::p_revertFormatReportItem(line).value("k", "") == name) ++count;
    return count;
}
}  // namespace

// A list counting the answers it handled.
template <class List>
struct SeekerListsCounted : List {
    // Counts successes and failures alike, so a test waiting for a total also gets past a reply
    // that failed.
    int answers = 0;
    void requestFinishWithModelAndTag(const std::shared_ptr<JobSeekerListReply>& model, int tag) override {
        // The list handles the answer before the counter moves. A test that sees the count reach
        // its target can therefore rely on the rows, page index and flags being updated already;
        // counting first would let it read the old state.
        List::requestFinishWithModelAndTag(model, tag);
        ++answers;
    }
    void requestFinishWithFailAndTag(const std::string& message, int tag) override {
        // Same order as for a success: the failure is handled first, then counted.
        List::requestFinishWithFailAndTag(message, tag);
        ++answers;
    }
};

// Sets up the peer and the screen for each test and holds the waiting helpers. Helpers that use
// ASSERT return void, as GoogleTest requires of them.
class SeekerListsTest : public RecruitingTest {
protected:
    void SetUp() override {
        RecruitingTest::SetUp();
        giveTicket();
        positions.install(http);
        // The list service is given the position service, so that one is installed first.
        lists.install(http, positions);
        search.install(http);
        peer::installPostingReplies(http);
        ASSERT_TRUE(serveFrom(http));
        fd::UrlOpener::shared().clear();
        showRoot(root, nav);
    }
    void TearDown() override {
        // A test may have stored a function here that owns a whole tab bar controller. Clearing it
        // lets that controller go instead of living on in the shared login object into the next
        // test.
        IMLoginProxy::shareInstance().mainTabVC = nullptr;
        // Released before the base fixture takes its own things down, and before the peer stops.
        screen.reset();
        RecruitingTest::TearDown();
        http.stop();
        // The opener is shared by the process, so addresses opened here would otherwise show up in
        // a later test's comparison. SetUp clears it as well, for what earlier tests left.
        fd::UrlOpener::shared().clear();
    }

    // Waits for `count` answers of the recorder.
    void awaitAnswers(SeekerListsRecorder& recorder, size_t count) {
        ASSERT_TRUE(fd::RunLoop::main().runUntil([&] { return recorder.answers.size() >= count; }, 10));
    }
    // Shows a list screen in the root's view, pushing through the root, and waits for `count`
    // requests of its to be answered.
    template <class Screen>
    std::shared_ptr<Screen> show(std::shared_ptr<Screen> list, size_t requests) {
        // The controller is set before view() is first asked for, so the list already knows where
        // to push when its view appears and its requests start.
        list->setCurrentViewController(root);
        root->view()->addSubview(list->view());
        // The number is a total since the test began, not a count for this list alone. For the
        // first list of a test the two are the same.
        settle(requests);
        return list;
    }
    // A list of that class whose answers `settle` waits for.
    template <class List>
    std::shared_ptr<SeekerListsCounted<List>> counted() {
        auto list = std::make_shared<SeekerListsCounted<List>>();
        // The stored function outlives this call, so it holds the list weakly and does not keep it
        // alive. Once the list is gone it reports 0.
        std::weak_ptr<SeekerListsCounted<List>> weak = list;
        // Replaces the function of an earlier call, so settle() follows the list made last. That
        // fits tests where one counted list sends all the list requests.
        answered = [weak] { auto l = weak.lock(); return l ? size_t(l->answers) : size_t(0); };
        return list;
    }
    // Empty until counted() is called; settle() then falls back to requestsAnswered().
    std::function<size_t()> answered;
    // Waits until `count` requests reached the peer and their answers were handled.
    void settle(size_t count) {
        // The count is a running total. After a first load of 5 requests, a caller expecting one
        // more passes 6. First the requests must reach the peer, then as many answers must have
        // been handled by the list, because a request seen by the peer says nothing yet about the
        // rows.
        ASSERT_TRUE(fd::RunLoop::main().runUntil([&] { return requestCount() >= count; }, 10));
        if (answered) ASSERT_TRUE(fd::RunLoop::main().runUntil([&] { return answered() >= count; }, 10));
        else ASSERT_TRUE(requestsAnswered());
        // Work the answers left in the loop is run and a short stretch of animation time passes,
        // so that layout and footers are settled before a test looks at them.
        fd::RunLoop::main().runUntilIdle();
        ui::drive::advance(0.2);
    }
    // The list requests the peer received (usage reports left out).
    size_t requestCount() { return listRequests().size(); }
    std::vector<peer::HttpExchange> listRequests() {
        auto all = http.requests();
        // Usage reports go to the same peer at moments the tests do not control. Counted in, they
        // would make the totals in settle() come true too early.
        all.erase(std::remove_if(all.begin(), all.end(),
                                 [](const peer::HttpExchange& r) { return r.path == IMReport::kUploadPath; }),
                  all.end());
        return all;
    }
    // Tests read front() as the first load and back() as the newest request.
    std::vector<peer::HttpExchange> resumeRequests() { return http.requestsTo(kSeekerListsResumePath); }
    // Gives an empty text when no hint was shown, so comparing with "" checks that the list stayed
    // silent. The hint outlives a step, which is why tests reset IMUIUtility before looking for a
    // new one.
    std::string hint() { return IMUIUtility::hintView() ? IMUIUtility::hintView()->detailsLabelText() : ""; }
    bool footerShown(JobSeekerResumeListViewController& list) {
        // The footer object can exist while it is detached, so having a superview is what counts
        // as shown.
        return list.moreLoadFooterView && list.moreLoadFooterView->superview();
    }
    bool loadingShown() { return IMUIUtility::loadingView() && IMUIUtility::loadingView()->superview(); }
    // Calls the footer's callback directly instead of scrolling to the end. The footer must be on
    // screen, as it is dereferenced and a list without one has no further page to ask for.
    void loadMore(JobSeekerResumeListViewController& list) {
        ASSERT_TRUE(footerShown(list));
        // Read before the trigger, so the new request cannot already be part of the total.
        const size_t before = requestCount();
        list.hyloRefreshTableFooterDidTriggerRefresh(*list.moreLoadFooterView);
        settle(before + 1);
    }
    std::string rowTitle(JobSeekerResumeListViewController& list, int row) {
        // Asks the list for the cell as the table would, so the row need not be scrolled into
        // view. The cast below relies on the list making cells derived from JobBaseResumeCell.
        auto cell = list.cellForRowAtIndexPath(*list.tableView, {0, row});
        return static_cast<JobBaseResumeCell&>(*cell).titleLabel->text();
    }
    // Replaces the shared membership model as a whole. It has to run before the tab is made,
    // because the segment titles are checked right after its construction.
    void becomeMember(int isvip) {
        auto vip = std::make_shared<IMZPVipInfoModel>();
        vip->isvip = isvip;
        IMMemMgr::sharedInstance().zpVipInfo = vip;
    }

    // Declared ahead of the services and screens: members are destroyed in reverse order, so the
    // peer goes last.
    peer::HttpPeer http;
    peer::PositionResumeService positions;
    peer::SeekerListService lists;
    peer::ResumeSearchService search;
    std::shared_ptr<IMBaseViewController> root;
    std::shared_ptr<ui::NavigationController> nav;
    // Keeps the list alive after the test body's own pointer is gone, so that TearDown decides
    // when it goes.
    std::shared_ptr<JobSeekerResumeListViewController> screen;
};

// Feeds one request a table of replies. The envelope is parsed in two steps: the outer JSON has
// respCode and errMsg, and respData is a text that holds a second JSON with resultcode, resultmsg
// and result. If either step cannot be read, or the status is 500, the owner gets a failure; a
// refusal with respCode 1 still finishes, with errMsg as the hint.
TEST_F(SeekerListsTest, RepliesReachTheOwnerAsTheEnvelopeSays) {
    struct Case {
        const char* what;
        std::string body;
        int status = 200;
        bool failed = false;
        // Whether a finished answer brings a model. It is false for a refusal without respData,
        // where the hint is all there is.
        bool model = true;
        std::optional<int64_t> code;
        std::optional<std::string> message;
        int entries = -1;  // -1: no list
        std::string hint;
    };
    // One fixed text for all unreadable replies, whatever went wrong in them.
    const std::string fail = "服务器繁忙，请稍后重试";
    // The entry counts show what the parser keeps: of {ageid 1}, "x", 3 and {ageid 2} the two
    // objects remain, so 2. An empty array gives a list of 0, while a dictionary as result gives a
    // model with no list at all.
    const Case cases[] = {
        {"an empty result", R"({"respCode":0,"respData":"{\"resultcode\":0,\"result\":[]}"})", 200, false, true, 0,
         std::nullopt, 0, ""},
        {"a dictionary as result", R"({"respCode":0,"respData":"{\"resultcode\":0,\"resultmsg\":\"ok\",\"result\":{\"a\":1}}"})",
         200, false, true, 0, "ok", -1, ""},
        {"texts and numbers among the entries",
         R"({"respCode":0,"respData":"{\"resultcode\":0,\"result\":[{\"ageid\":1,\"agestring\":\"18-25岁\"},\"x\",3,{\"ageid\":2,\"agestring\":\"26-30岁\"}]}"})",
         200, false, true, 0, std::nullopt, 2, ""},
        {"a server refusal", R"({"respCode":1,"errMsg":"出错了","respData":"{\"resultcode\":1,\"resultmsg\":\"m\"}"})", 200,
         false, true, 1, "m", -1, "出错了"},
        {"a refusal without data", R"({"respCode":1,"errMsg":"出错了"})", 200, false, false, std::nullopt, std::nullopt,
         -1, "出错了"},
        {"a blank reply", "", 200, true, false},
        {"a list for a reply", "[1,2]", 200, true, false},
        {"garbled data", R"({"respCode":0,"respData":"{garbled"})", 200, true, false},
        {"data that is no text", R"({"respCode":0,"respData":{"resultcode":0,"result":[]}})", 200, true, false},
        {"a server error", "oops", 500, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the hint of the previous case, which would otherwise be read as this one's.
        IMUIUtility::resetForTesting();
        auto reply = seekerListsReply(c.body);
        reply.status = c.status;
        // Queued before the request goes out; otherwise the installed service would answer with
        // its regular list.
        http.enqueue("GET", "/doduzor/forwarding/agelist", reply);
        auto recorder = std::make_shared<SeekerListsRecorder>();
        auto request = JobSeekerNetRequest::initWithDelegate(recorder);
        request->requestAgeList();
        awaitAnswers(*recorder, 1);
        const auto& answer = recorder->answers.front();
        EXPECT_EQ(answer.tag, 104);
        EXPECT_EQ(answer.failed, c.failed);
        if (c.failed) {
            EXPECT_EQ(answer.message, fail);
            continue;
        }
        ASSERT_EQ(answer.model != nullptr, c.model);
        EXPECT_EQ(hint(), c.hint);
        if (!answer.model) continue;
        EXPECT_EQ(answer.model->resultCode, c.code);
        EXPECT_EQ(answer.model->resultMsg, c.message);
        // Tells an empty list from an absent one: entries 0 expects a value, -1 expects none. The
        // size is compared further down.
        EXPECT_EQ(answer.model->arrList.has_value(), c.entries >= 0);
        if (c.entries < 0) continue;
        auto ages = answer.model->entries<JobWorkAgeListModel>();
        ASSERT_EQ(static_cast<int>(ages.size()), c.entries);
        // Just one case has two entries, the one with ages. Its ids are numbers in the JSON and
        // come out as texts, 1 as "1".
        if (c.entries == 2) {
            EXPECT_EQ(ages[0]->ageId, "1");
            EXPECT_EQ(ages[0]->ageString, "18-25岁");
            EXPECT_EQ(ages[1]->ageId, "2");
        }
    }
    // No request object left, no answer.
    http.enqueue("GET", "/doduzor/forwarding/agelist", seekerListsReply(""));
    auto gone = std::make_shared<SeekerListsRecorder>();
    auto request = JobSeekerNetRequest::initWithDelegate(gone);
    request->requestAgeList();
    std::weak_ptr<SeekerListsRecorder> watched = gone;
    // Drops the last strong reference while the request object is still alive and its reply under
    // way. The weak pointer has to be expired once the reply was dealt with, which shows that the
    // request does not own its delegate.
    gone.reset();
    ASSERT_TRUE(requestsAnswered());
    EXPECT_TRUE(watched.expired());
}

// Runs the parameterless requests through pointers to members, so a wrong path, tag or entry type
// in one of them shows under its own trace. The second half checks which fields of a resume-list
// model become query parameters.
TEST_F(SeekerListsTest, EachRequestGoesToItsNameWithItsTagAndParameters) {
    using Call = void (JobSeekerNetRequest::*)();
    struct Case {
        Call call;
        const char* path;
        int tag;
        const char* key;  // a key of the first entry the parser filled
    };
    const Case cases[] = {
        {&JobSeekerNetRequest::requestHotJobList, "/doduzor/forwarding/hotpositionlist", 101, "catename"},
        {&JobSeekerNetRequest::requestWorkExperlist, "/doduzor/forwarding/wordexperlist", 102, "experid"},
        {&JobSeekerNetRequest::requestEdulist, "/doduzor/forwarding/edulist", 103, "eduid"},
        {&JobSeekerNetRequest::requestAgeList, "/doduzor/forwarding/agelist", 104, "ageid"},
        {&JobSeekerNetRequest::requestGroupList, "/doduzor/forwarding/loadgroup", 106, "groupid"},
        {&JobSeekerNetRequest::requestJobList, "/doduzor/forwarding/deliverpositions", 107, "jobid"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto recorder = std::make_shared<SeekerListsRecorder>();
        auto request = JobSeekerNetRequest::initWithDelegate(recorder);
        ((*request).*c.call)();
        awaitAnswers(*recorder, 1);
        // Each path is asked for once in this test, so exactly one request must be found there.
        const auto asked = http.requestsTo(c.path);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].method, "GET");
        EXPECT_EQ(asked[0].queryValue("uid"), "700");  // the list requests also send it by name
        const auto& answer = recorder->answers.front();
        EXPECT_EQ(answer.tag, c.tag);
        ASSERT_TRUE(answer.model);
        ASSERT_GT(answer.model->count(), 0u);
        // A key read from the first entry must differ from an empty value. This catches entries
        // parsed into the wrong class, which a check of the count alone would let pass.
        EXPECT_NE(answer.model->arrList->front()->valueForKey(c.key), fd::Value()) << c.key;
    }

    // A resume-list model with uid, type, p and ps (and keyword -1) sends exactly those four.
    JobResumeRequestModel model;
    model.uid = 700;
    model.type = 1;
    model.p = 1;
    model.ps = 30;
    // For keyword, -1 means leave it out. The same number in gid is a real value and is sent, as
    // the last check of this test shows.
    model.keyword = -1;
    // Compared as text, so the order of the keys is checked too: ps stays last, and the filters go
    // between p and ps once they are set.
    EXPECT_EQ(model.returnKeyValue().dump(), R"({"uid":700,"type":1,"p":1,"ps":30})");
    auto recorder = std::make_shared<SeekerListsRecorder>();
    auto request = JobSeekerNetRequest::initWithDelegate(recorder);
    request->sendResumeListWithReqModel(model);
    awaitAnswers(*recorder, 1);
    auto asked = resumeRequests();
    ASSERT_EQ(asked.size(), 1u);
    for (const char* key : {"uid", "type", "p", "ps"}) EXPECT_FALSE(asked[0].queryValue(key).empty()) << key;
    // queryValue gives an empty text for an absent key, so this loop proves absence just as the
    // one above proves presence.
    for (const char* key : {"age", "exper", "edu", "pid", "gid", "keyword"}) EXPECT_EQ(asked[0].queryValue(key), "") << key;
    EXPECT_EQ(recorder->answers.front().tag, 105);
    EXPECT_EQ(recorder->answers.front().model->entries<JobResumeModel>().size(), 12u);

    // With the filters set, the same model gives nine pairs; keyword is still -1 and still left
    // out.
    model.age = 1;
    model.exper = 2;
    model.edu = 3;
    model.pid = 4;
    model.gid = -1;
    EXPECT_EQ(model.returnKeyValue().dump(),
              R"({"uid":700,"type":1,"p":1,"age":1,"exper":2,"edu":3,"pid":4,"gid":-1,"ps":30})");
}

// The placeholder is the table's header view, put in or taken out when the data is reloaded,
// depending on whether there are rows. The test changes the number of rows, reloads, and looks at
// both the header and the hidden flag.
TEST_F(SeekerListsTest, ThePlaceholderStandsWhileTheTableIsEmptyAndItsButtonOpensTheResumeSearch) {
    // The shell installs how the invite tab's root chooses its segment; here the stand-in's.
    JobInviteTabStandIn::takeSegmentChoices();
    struct SeekerListsRows : ui::TableViewDataSource {
        int rows = 0;
        // The number is read anew at each reload, so the test changes the table by setting rows
        // and calling reloadData().
        int numberOfRowsInSection(ui::TableView&, int) override { return rows; }
        std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath) override {
            return std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "row");
        }
    };
    auto source = std::make_shared<SeekerListsRows>();
    auto table = ui::make<JobSeekerTableView>(ui::Rect(0, 0, 320, 400));
    table->dataSource = source;
    table->reloadData();
    EXPECT_FALSE(table->tableHeaderView());  // no placeholder prepared

    // Rows are present before the placeholder is prepared, to show that preparing alone does not
    // display it over a filled table.
    source->rows = 2;
    table->initWarnViewWithStrTextBtnTargetSelector("您还没有收到过应聘简历哦\n快来主动出击吧！", "查找合适的求职者");
    EXPECT_FALSE(table->tableHeaderView());  // prepared while rows are there: hidden
    EXPECT_TRUE(table->warnMsgView->isHidden());
    source->rows = 0;
    // Setting rows to 0 changes nothing on screen by itself; the reload is what swaps the header
    // in.
    table->reloadData();
    ASSERT_EQ(table->tableHeaderView(), table->warnMsgView);
    EXPECT_FALSE(table->warnMsgView->isHidden());
    ASSERT_TRUE(table->searchButton());
    // The button keeps 15 points on each side of the 320 wide table: 320 - 2 * 15 = 290.
    EXPECT_EQ(table->searchButton()->frame(), ui::Rect(15, 200, 290, 40));
    EXPECT_TRUE(ui::drive::findByText(*table->warnMsgView, "您还没有收到过应聘简历哦\n快来主动出击吧！"));
    source->rows = 1;
    table->reloadData();
    EXPECT_FALSE(table->tableHeaderView());
    EXPECT_TRUE(table->warnMsgView->isHidden());

    // The variant with a text alone replaces the earlier placeholder, and the earlier button goes
    // with it.
    table->initWithWarnViewWithStr("暂无");
    EXPECT_FALSE(table->searchButton());

    // The button, from any tab: the invite tab with its resume-search segment.
    source->rows = 0;
    table->initWarnViewWithStrTextBtnTargetSelector("空", "查找合适的求职者");
    auto invite = std::make_shared<JobInviteTabStandIn>();
    auto tabs = std::make_shared<ui::TabBarController>();
    // The invite tab sits at index 1, between two plain tabs. Starting from index 2 makes the
    // switch visible, as neither the start nor the default index 0 is the expected one.
    tabs->setViewControllers({std::make_shared<ui::NavigationController>(std::make_shared<IMBaseViewController>()),
                              std::make_shared<ui::NavigationController>(invite),
                              std::make_shared<ui::NavigationController>(std::make_shared<IMBaseViewController>())});
    tabs->setSelectedIndex(2);
    // The function captures the tab bar by value and so owns it; TearDown clears it.
    IMLoginProxy::shareInstance().mainTabVC = [tabs] { return tabs; };
    table->searchButton()->sendActionsForControlEvents(ui::TouchUpInside);
    EXPECT_EQ(tabs->selectedIndex(), 1u);
    // Compared as a whole vector, so a second choice or another segment chosen on the way would
    // fail too.
    EXPECT_EQ(invite->chosenSegments, std::vector<int>{2});
}

// Walks the delivered list through its 65 resumes: pages of 30, 30 and 5. The first load sends the
// list request together with the four filter lists, so it cannot carry filters yet; later requests
// do. After that come a pull-down and two filter choices.
TEST_F(SeekerListsTest, TheDeliveredListPagesByThirtyAndSendsFiltersOnceAllFourListsArrived) {
    EXPECT_EQ(JobPostResumeViewController::create()->cellHeight, 75);
    auto list = counted<JobPostResumeViewController>();
    list->cellHeight = 75;
    screen = list;
    // Done by hand instead of through show(), because show() waits for the answers and the loading
    // view has to be seen before they arrive.
    list->setCurrentViewController(root);
    root->view()->addSubview(list->view());
    ASSERT_TRUE(loadingShown());
    // Four filter lists plus the first page of resumes.
    settle(5);
    EXPECT_FALSE(loadingShown());
    EXPECT_EQ(list->dataLoadFlag, 111111);

    // Positions, ages, education, experience and the list, which carries no filter.
    const auto all = listRequests();
    std::vector<std::string> asked;
    // Keeps what follows the last slash: "/doduzor/forwarding/agelist" becomes "agelist".
    for (const auto& r : all) asked.push_back(r.path.substr(r.path.rfind('/') + 1));
    // The five requests go out together and their order of arrival is not fixed, so the names are
    // sorted before comparing.
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked, (std::vector<std::string>{"agelist", "deliverpositions", "edulist", "resumelist", "wordexperlist"}));
    auto first = resumeRequests().front();
    EXPECT_EQ(first.queryValue("type"), "2");
    EXPECT_EQ(first.queryValue("p"), "1");
    EXPECT_EQ(first.queryValue("ps"), "30");
    EXPECT_EQ(first.queryValue("uid"), "700");
    for (const char* key : {"age", "exper", "edu", "pid", "gid"}) EXPECT_EQ(first.queryValue(key), "") << key;

    ASSERT_EQ(list->arrCellData.size(), 30u);
    // pageIndex is the page to ask for next, so it is 2 once page 1 is in.
    EXPECT_EQ(list->pageIndex, 2);
    EXPECT_TRUE(footerShown(*list));
    EXPECT_FALSE(list->tableView->tableHeaderView());
    auto cell = list->cellForRowAtIndexPath(*list->tableView, {0, 7});
    // The row number is part of the identifier, so row 7 ends in 7 and cells of different rows are
    // not reused for each other.
    EXPECT_EQ(cell->reuseIdentifier(), "JobNormalResumeCell7");
    EXPECT_EQ(list->tableView->rectForRowAtIndexPath({0, 1}).height(), 75);
    // The table leaves room for the segments, the tab bar and the navigation bar.
    EXPECT_EQ(list->tableView->frame().height(), list->view()->bounds().height() - 40 - 48 - 64);

    // The filter columns: the server's own "不限" entries become the unlimited rows.
    auto columns = list->pullListData();
    ASSERT_EQ(columns.size(), 4u);
    EXPECT_EQ(columns[0]->title, "职位");
    EXPECT_EQ(columns[3]->title, "年龄");
    EXPECT_EQ(columns[0]->unlimitedBtnText, "不限");
    // The server's own "不限" entry has left the item array and appears as unlimitedBtnText, so it
    // is not offered twice.
    EXPECT_EQ(columns[0]->listItemArray, (std::vector<std::string>{"服务员", "收银员", "厨师"}));

    loadMore(*list);
    EXPECT_EQ(resumeRequests().back().queryValue("p"), "2");
    // Entry 0 of each list, "gid" -1; "keyword" is never sent.
    const auto second = resumeRequests().back();
    EXPECT_EQ(second.queryValue("age"), "0");
    EXPECT_EQ(second.queryValue("exper"), "0");
    EXPECT_EQ(second.queryValue("edu"), "0");
    EXPECT_EQ(second.queryValue("pid"), "0");
    EXPECT_EQ(second.queryValue("gid"), "-1");
    EXPECT_EQ(second.queryValue("keyword"), "");
    EXPECT_EQ(list->arrCellData.size(), 60u);
    EXPECT_EQ(list->pageIndex, 3);
    loadMore(*list);
    // The third page brings 5 of the 30 asked for: 60 + 5 = 65. A short page ends the paging, so
    // the footer goes and pageIndex stays at 3.
    EXPECT_EQ(list->arrCellData.size(), 65u);
    EXPECT_FALSE(footerShown(*list));
    EXPECT_EQ(list->pageIndex, 3);

    // A pull-down after three pages starts from page 1 with an empty list.
    size_t before = requestCount();
    ui::drive::drag(*list->tableView, {0, 260});
    ASSERT_TRUE(list->reloading);
    // The rows are cleared when the pull-down starts, not when its answer comes, so this has to be
    // checked before settle().
    EXPECT_TRUE(list->arrCellData.empty());
    settle(before + 1);
    EXPECT_EQ(resumeRequests().back().queryValue("p"), "1");
    EXPECT_EQ(list->arrCellData.size(), 30u);
    EXPECT_FALSE(list->reloading);

    // A choice in a column (row 2 of the education column) asks for page 1 with that entry.
    before = requestCount();
    // The temporary menu lives until the end of the full call, long enough for the reference
    // passed in. Column 2 is education, and its row 2 carries the id that must reach the query as
    // "2".
    list->pullDownMenuDidSelectRowAtColumnRow(*std::make_shared<IMPullDownMenu>(), 2, 2);
    settle(before + 1);
    EXPECT_EQ(resumeRequests().back().queryValue("edu"), "2");
    EXPECT_EQ(seekerListsEventCount("tjob_qzzgl_xuel_click"), 1);
    // One show event for the screen, though it has loaded several times by now.
    EXPECT_EQ(seekerListsEventCount("tjob_qzzgl_toud_show"), 1);
    // A row past a list sends no filter at all.
    before = requestCount();
    list->pullDownMenuDidSelectRowAtColumnRow(*std::make_shared<IMPullDownMenu>(), 0, 9);
    settle(before + 1);
    EXPECT_EQ(resumeRequests().back().queryValue("pid"), "");
    ui::Renderer::saveScreenshotIfRequested(*window, "recruiting-delivered-resumes");
}

// Takes the downloaded list through two unreadable answers and one good one. What matters is that
// a failure ends the pull-down, since a list left in its reloading state could not be refreshed
// properly.
TEST_F(SeekerListsTest, ABlankReplyToAPullDownEndsItsLoadingWithTheHint) {
    auto list = counted<JobDlResumeViewController>();
    screen = list;
    show(list, 1);
    ASSERT_EQ(list->arrCellData.size(), 12u);
    // Queued after the first load, so the pull-down is the request that gets it.
    http.enqueue("GET", kSeekerListsResumePath, seekerListsReply(""));
    size_t before = requestCount();
    ui::drive::drag(*list->tableView, {0, 260});
    ASSERT_TRUE(list->reloading);
    // Works for a failed answer as well, because the counting list counts failures too.
    settle(before + 1);
    EXPECT_FALSE(list->reloading);
    EXPECT_EQ(hint(), "服务器繁忙，请稍后重试");
    // Nothing loaded: the placeholder with its button.
    ASSERT_TRUE(list->tableView->tableHeaderView());
    EXPECT_TRUE(list->tableView->searchButton());

    // Garbled data on a later pull is a failure too; the next good answer fills the list.
    IMUIUtility::resetForTesting();
    // Here the envelope is fine and respData is a text, but that text is no JSON, so the second
    // parsing step fails.
    http.enqueue("GET", kSeekerListsResumePath, seekerListsReply(R"({"respCode":0,"respData":"<html>"})"));
    before = requestCount();
    ui::drive::drag(*list->tableView, {0, 260});
    settle(before + 1);
    EXPECT_FALSE(list->reloading);
    EXPECT_EQ(hint(), "服务器繁忙，请稍后重试");
    // Clears the hint once more. No reply is queued now, so the service itself answers with its 12
    // resumes and the placeholder gives way to the rows.
    IMUIUtility::resetForTesting();
    before = requestCount();
    ui::drive::drag(*list->tableView, {0, 260});
    settle(before + 1);
    EXPECT_EQ(list->arrCellData.size(), 12u);
    EXPECT_FALSE(list->tableView->tableHeaderView());
}

// Covers what a row of the downloaded list can do: call, open its detail, and disappear when the
// detail reports a deletion.
TEST_F(SeekerListsTest, DownloadedRowsOpenTheDetailDialOnlyDiallingCharactersAndLoseADeletedResume) {
    auto list = counted<JobDlResumeViewController>();
    screen = list;
    // This list has no filter columns, so its first load is a single request.
    show(list, 1);
    ASSERT_EQ(list->arrCellData.size(), 12u);
    EXPECT_EQ(resumeRequests().front().queryValue("type"), "1");
    // 12 resumes are fewer than a page, so there is nothing more to load.
    EXPECT_FALSE(footerShown(*list));
    EXPECT_EQ(list->tableView->frame().height(), list->view()->bounds().height() - 48 - 64 - 40);
    auto cell = std::static_pointer_cast<JobCommonResumeCell>(list->cellForRowAtIndexPath(*list->tableView, {0, 3}));
    EXPECT_EQ(cell->reuseIdentifier(), "identifier");
    // The cell's model carries its row, set when the cell is handed out.
    EXPECT_EQ(cell->dataModel->curIndex, 3);
    EXPECT_EQ(cell->dataModel->phone, list->arrCellData[3]->phone);
    EXPECT_EQ(list->tableView->rectForRowAtIndexPath({0, 1}).height(), 75);

    // Goes the whole way from the cell through the list to the opener; the table of numbers below
    // calls the list directly.
    cell->callPhone();
    ASSERT_TRUE(list->callWebview);
    EXPECT_EQ(fd::UrlOpener::shared().opened(), std::vector<std::string>{"tel:" + *list->arrCellData[3]->phone});
    struct Case {
        std::optional<std::string> phone;
        std::string dialled;  // empty: the hint
    };
    // Characters that cannot be dialled are dropped before the address is built: "138 0013 8000"
    // loses its spaces, and of the second number "+86-10-6000" remains. The texts "null" and
    // "(null)" count as no number, like an empty or absent one.
    const Case cases[] = {{std::string("138 0013 8000"), "tel:13800138000"},
                          {std::string("+86-10-6000;javascript:x()"), "tel:+86-10-6000"},
                          {std::string("null"), ""},
                          {std::string("(null)"), ""},
                          {std::string(""), ""},
                          {std::nullopt, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phone.value_or("<none>"));
        IMUIUtility::resetForTesting();
        // The opener collects addresses, so it is emptied to compare each case on its own.
        fd::UrlOpener::shared().clear();
        list->callPhoneActionWithModel(c.phone);
        if (c.dialled.empty()) {
            EXPECT_EQ(hint(), "电话号码验证失败，请刷新列表重试");
            EXPECT_TRUE(fd::UrlOpener::shared().opened().empty());
        } else {
            EXPECT_EQ(fd::UrlOpener::shared().opened(), std::vector<std::string>{c.dialled});
        }
    }

    IMUIUtility::resetForTesting();
    ASSERT_TRUE(ui::drive::selectRow(*list->tableView, {0, 2}));
    // Lets the push animation finish before the top controller is read.
    ui::drive::advance(0.5);
    auto detail = list->resumeDetailViewController;
    ASSERT_TRUE(detail);
    EXPECT_EQ(nav->topViewController(), detail.get());
    // The same object as in the list, not an equal copy; the deletion below depends on that
    // identity.
    EXPECT_EQ(detail->resume, list->arrCellData[2]);
    EXPECT_EQ(detail->type, 2);
    EXPECT_EQ(detail->reportFromType, 10802);
    EXPECT_TRUE(detail->hidesBottomBarWhenPushed);
    auto deleted = list->arrCellData[2];
    // The detail holds its delegate weakly, so it must be locked before use. Calling it stands for
    // the detail reporting a deleted resume.
    auto told = detail->delegate.lock();
    ASSERT_TRUE(told);
    told->jobResumeDelete(deleted);
    EXPECT_EQ(list->arrCellData.size(), 11u);
    EXPECT_EQ(std::count(list->arrCellData.begin(), list->arrCellData.end(), deleted), 0);
    // The table reports 11 as well, so the rows on screen and the data agree; a stale count would
    // ask for a row that no longer exists.
    EXPECT_EQ(list->tableView->numberOfRowsInSection(0), 11);
}

TEST_F(SeekerListsTest, ADeletedDeliveredResumeDoesNotOpen) {
    auto list = counted<JobPostResumeViewController>();
    list->cellHeight = 75;
    screen = list;
    show(list, 5);
    // The service's fifth delivered resume is marked deleted. This is asserted because the rest of
    // the test would prove nothing without it.
    ASSERT_EQ(list->arrCellData[4]->isdel, 1);
    ASSERT_TRUE(ui::drive::selectRow(*list->tableView, {0, 4}));
    ui::drive::advance(0.5);
    EXPECT_EQ(nav->topViewController(), root.get());
    // A row that is not deleted does open, so the missing push above is due to the mark and not to
    // selection failing in general.
    ASSERT_TRUE(ui::drive::selectRow(*list->tableView, {0, 0}));
    ui::drive::advance(0.5);
    ASSERT_TRUE(list->resumeDetailViewController);
    // The delivered list reports 10801, the downloaded one 10802, so the detail can tell where it
    // was opened from.
    EXPECT_EQ(list->resumeDetailViewController->reportFromType, 10801);
}

// The grouped list has one filter column. Its first load goes out with gid -1, before the groups
// have arrived; later loads send the id of the chosen group, which is the first one until the user
// picks another.
TEST_F(SeekerListsTest, TheGroupedListSendsTheChosenGroupAndShowsItsEmptyText) {
    auto list = counted<JobGroupViewController>();
    screen = list;
    // Two requests: the groups and the first page of resumes.
    show(list, 2);
    EXPECT_EQ(resumeRequests().front().queryValue("gid"), "-1");
    EXPECT_EQ(resumeRequests().front().queryValue("type"), "0");
    ASSERT_EQ(list->arrGroup.size(), 2u);
    auto columns = list->pullListData();
    ASSERT_EQ(columns.size(), 1u);
    EXPECT_EQ(columns[0]->title, "分组");
    EXPECT_FALSE(columns[0]->hasUnlimited());
    // This list leaves 40 points more than the delivered one: 40 + 48 + 64 + 40 = 192 off the
    // height of the view.
    EXPECT_EQ(list->tableView->frame().height(), list->view()->bounds().height() - 40 - 48 - 64 - 40);

    size_t before = requestCount();
    // Calls the header's callback directly, which starts a reload without a drag.
    list->hyloRefreshTableHeaderDidTriggerRefresh(*list->refreshHeaderView);
    settle(before + 1);
    EXPECT_EQ(resumeRequests().back().queryValue("gid"), std::to_string(*list->arrGroup[0]->groupId));
    before = requestCount();
    list->pullDownMenuDidSelectRowAtColumnRow(*std::make_shared<IMPullDownMenu>(), 0, 1);
    settle(before + 1);
    EXPECT_EQ(resumeRequests().back().queryValue("gid"), std::to_string(*list->arrGroup[1]->groupId));
    // Another group is another list, so paging starts over at page 1.
    EXPECT_EQ(resumeRequests().back().queryValue("p"), "1");

    // From here on the service answers this list with no resumes, so the next refresh succeeds
    // with nothing in it and the placeholder appears.
    lists.setCount(0, 0);
    before = requestCount();
    list->hyloRefreshTableHeaderDidTriggerRefresh(*list->refreshHeaderView);
    settle(before + 1);
    EXPECT_TRUE(list->arrCellData.empty());
    ASSERT_TRUE(list->tableView->tableHeaderView());
    EXPECT_TRUE(ui::drive::findByText(*list->tableView->warnMsgView, "您还没有给求职者分组哦\n快来主动出击吧！"));
    EXPECT_EQ(list->tableView->searchButton()->title(ui::StateNormal), "查找合适的求职者");
}

// Checks the segments by membership, then that a list is made when first chosen and reused
// afterwards. The list on view is the last subview of backView.
TEST_F(SeekerListsTest, TheTabShowsTheDeliveredListFirstAndKeepsEachListItMade) {
    struct Case {
        int isvip;
        std::vector<std::string> titles;
    };
    // Membership 1 adds the "分组" segment; 0 and -1 both go without it. This moves the candidates
    // from index 3 to index 2, so an index means different lists for different users.
    const Case cases[] = {{1, {"投递", "下载", "分组", "候选人"}},
                          {0, {"投递", "下载", "候选人"}},
                          {-1, {"投递", "下载", "候选人"}}};
    for (const auto& c : cases) {
        becomeMember(c.isvip);
        auto tab = std::make_shared<JobseekerTabViewController>();
        EXPECT_EQ(tab->jobSegmentView()->segmentArray, c.titles) << c.isvip;
        tab->jobSegmentView()->setDelegate({});
    }

    // Set before the manager makes its tab, so there are four segments; the indexes 2 and 3 used
    // below rely on that.
    becomeMember(1);
    auto manager = std::make_shared<JobMainMgrStandIn>();
    nav->setViewControllers({manager}, false);
    ui::drive::advance(0.2);
    // Choosing segment 1 is what makes the manager create the job seeker tab.
    manager->setSelectIndex(1);
    auto tab = manager->jobseekerTab;
    ASSERT_TRUE(tab);
    // The tab refers to the manager weakly, as the manager owns the tab.
    EXPECT_EQ(tab->currentViewController.lock(), manager);
    EXPECT_EQ(manager->chosenSegments, (std::vector<int>{0, 1}));
    // The delivered list shows without a tap.
    ASSERT_TRUE(tab->jobPostResumeVC);
    EXPECT_EQ(tab->backView()->subviews().back(), tab->jobPostResumeVC->view());
    // Below the 40 points of segments and above the 49 of the tab bar: 568 - 40 - 49 = 479 high.
    EXPECT_EQ(tab->backView()->frame(), ui::Rect(0, 40, 320, 568 - 40 - 49));
    settle(5);
    // No counted list is in use here, so the rows themselves are awaited before going on.
    ASSERT_TRUE(fd::RunLoop::main().runUntil([&] { return tab->jobPostResumeVC->arrCellData.size() == 30; }, 10));
    ui::Renderer::saveScreenshotIfRequested(*window, "recruiting-jobseeker-tab");

    ASSERT_TRUE(ui::drive::tap(*tab->jobSegmentView()->buttonAt(1)));
    // The five requests of the delivered list plus one for the downloaded list.
    settle(6);
    ASSERT_TRUE(tab->jobDlResumeVC);
    ASSERT_TRUE(fd::RunLoop::main().runUntil([&] { return tab->jobDlResumeVC->arrCellData.size() == 12; }, 10));
    EXPECT_EQ(tab->backView()->subviews().back(), tab->jobDlResumeVC->view());
    // Taken before going back to the first segment. An unchanged total shows that the list was
    // brought to the front with its 30 rows and not loaded again.
    const size_t asked = requestCount();
    ASSERT_TRUE(ui::drive::tap(*tab->jobSegmentView()->buttonAt(0)));
    ASSERT_TRUE(requestsAnswered());
    EXPECT_EQ(requestCount(), asked);  // shown as it was
    EXPECT_EQ(tab->backView()->subviews().back(), tab->jobPostResumeVC->view());
    EXPECT_EQ(tab->jobPostResumeVC->arrCellData.size(), 30u);

    // Leaves the candidates for the grouped list and returns, so the click event is expected twice
    // while the candidate list is the one made the first time.
    tab->jobSegmentView()->setSelectIndex(3);
    tab->jobSegmentView()->setSelectIndex(2);
    tab->jobSegmentView()->setSelectIndex(3);
    ASSERT_TRUE(tab->jobCandidateListVC);
    EXPECT_EQ(tab->jobCandidateListVC->currentViewController.lock(), manager);
    EXPECT_EQ(tab->backView()->subviews().back(), tab->jobCandidateListVC->view());
    EXPECT_EQ(seekerListsEventCount("tjob_zvqzz_hxr_click"), 2);
    // The pages asked for so far. The notification must add exactly one; had it been handled
    // twice, the total could pass the awaited number.
    const size_t candidatePages = http.requestsTo("/getinterviewerlist").size();
    fd::NotificationCenter::defaultCenter().post("RefreshInterviewList", nullptr);
    EXPECT_TRUE(fd::RunLoop::main().runUntil(
        [&] { return http.requestsTo("/getinterviewerlist").size() == candidatePages + 1; }, 10));

    // A row of the delivered list pushes the detail through the manager screen.
    tab->jobSegmentView()->setSelectIndex(0);
    // Asks for no new request, just lets those already received be answered before a row is
    // selected.
    settle(requestCount());
    ASSERT_TRUE(ui::drive::selectRow(*tab->jobPostResumeVC->tableView, {0, 1}));
    ui::drive::advance(0.5);
    ASSERT_TRUE(tab->jobPostResumeVC->resumeDetailViewController);
    EXPECT_EQ(nav->topViewController(), tab->jobPostResumeVC->resumeDetailViewController.get());
}

// The proxy answers its delegate with the page the request was made for, so a receiver can tell
// which page an answer or an error belongs to. Each case asks for page 3 with 20 a page.
TEST_F(SeekerListsTest, ThePositionProxyAsksForThePositionsDeliveredResumesAndNamesEachAnswersPage) {
    struct SeekerListsPositionHeard : JobPositionResumeProxyDelegate {
        std::vector<std::string> heard;
        std::optional<ResumeList> last;
        void reqPositionResumeListSuccess(const std::optional<ResumeList>& list, int page) override {
            // Outcome and page are joined in one text, so a single comparison checks the kind of
            // callback, the message, the page and that there was just one.
            heard.push_back("success " + std::to_string(page));
            last = list;
        }
        void reqPositionResumeListError(const std::string& message, int page) override {
            heard.push_back(message + " " + std::to_string(page));
        }
    };
    auto heard = std::make_shared<SeekerListsPositionHeard>();
    auto proxy = JobPositionResumeProxy::create();
    proxy->setDelegate(heard);
    auto position = std::make_shared<JobPositionDataModel>();
    position->jobid = std::string("30001");
    struct Case {
        std::string body;
        std::string heard;
        bool list;
    };
    // Success without a result gives no list at all. A resultcode of -1 becomes an error with the
    // server's message, and a blank reply one with the fixed text. Of the two entries {name} and
    // 7, the object alone is kept, so the size is 1.
    const Case cases[] = {
        {R"({"respCode":0,"respData":"{\"resultcode\":0}"})", "success 3", false},
        {R"({"respCode":0,"respData":"{\"resultcode\":-1,\"resultmsg\":\"职位已关闭\"}"})", "职位已关闭 3", false},
        {R"({"respCode":0,"respData":"{\"resultcode\":0,\"result\":[{\"name\":\"甲\"},7]}"})", "success 3", true},
        {"", "服务器繁忙，请稍后重试 3", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        // The wait below ends as soon as something was heard, so leftovers of the previous case
        // would end it at once.
        heard->heard.clear();
        heard->last.reset();
        http.enqueue("GET", kSeekerListsResumePath, seekerListsReply(c.body));
        proxy->reqPositionResumeListWithPageNumWithPageSize(position, 3, 20);
        ASSERT_TRUE(fd::RunLoop::main().runUntil([&] { return !heard->heard.empty(); }, 10));
        EXPECT_EQ(heard->heard, std::vector<std::string>{c.heard});
        EXPECT_EQ(heard->last.has_value(), c.list);
        if (c.list) {
            ASSERT_EQ(heard->last->size(), 1u);
            EXPECT_EQ(heard->last->front()->name, "甲");
        }
    }
    const auto asked = resumeRequests().back();
    // Type 2 is what the delivered list sends too; here pid narrows it to one position.
    EXPECT_EQ(asked.queryValue("type"), "2");
    EXPECT_EQ(asked.queryValue("pid"), "30001");
    EXPECT_EQ(asked.queryValue("p"), "3");
    EXPECT_EQ(asked.queryValue("ps"), "20");
}

// A pull-down while a load-more is on its way: the list empties at once and fills with the new
// page 1; the late page 2, whether it comes before or after that page and whether it failed, is
// dropped without a word (its load-more ends), and the next load-more asks for page 2.
TEST_F(SeekerListsTest, ALatePageOfAListPulledDownAgainIsDropped) {
    const struct Case {
        const char* name;
        bool lateFirst;  // the old page 2 arrives before the new page 1
        bool lateFails;
    } cases[] = {
        {"old page 2 after the new page 1", false, false},
        {"old page 2 before the new page 1", true, false},
        {"old page 2 failing", false, true},
    };
    auto& loop = fd::RunLoop::main();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IMUIUtility::resetForTesting();
        // Made without counted(), because the peer's totals run on from pass to pass while each
        // list counts from 0. settle() would compare the two and, from the second pass on, wait
        // for a number the new list cannot reach.
        auto list = std::make_shared<SeekerListsCounted<JobPostResumeViewController>>();
        list->cellHeight = 75;
        screen = list;
        auto handled = [&] {
            EXPECT_TRUE(requestsAnswered());
            ui::drive::advance(0.2);
        };
        list->setCurrentViewController(root);
        root->view()->addSubview(list->view());
        handled();
        ASSERT_EQ(list->answers, 5);
        ASSERT_EQ(list->arrCellData.size(), 30u);
        ASSERT_EQ(list->pageIndex, 2);
        const int answers = list->answers;

        // The answers as the service gives them, for a request like the first one.
        auto asked = [&](int page) {
            // Copies the newest resume request and rewrites its query, then asks the service
            // directly. This gives the genuine page to queue with a hold or a delay, without a
            // request on the wire.
            peer::HttpExchange request = resumeRequests().back();
            request.query = "uid=700&type=2&p=" + std::to_string(page) + "&ps=30";
            return *lists.resumeList(request);
        };
        auto late = c.lateFails ? seekerListsReply("") : asked(2);
        // Held by the peer until releaseHeld(), so the test decides when the old page arrives.
        late.hold = true;
        // Queue order matters: the load-more goes out first and takes the held page 2, the
        // pull-down takes the fresh page 1.
        http.enqueue("GET", kSeekerListsResumePath, late);
        auto fresh = asked(1);
        // Late enough that the pull-down's own settling cannot take it in, even on a slow machine
        // (then the emptied list could not be seen); the old page, released, comes first if it may.
        fresh.delaySeconds = fd::scaledTimeout(c.lateFirst ? 0.5 : 0.2);
        http.enqueue("GET", kSeekerListsResumePath, fresh);

        size_t before = requestCount();
        list->hyloRefreshTableFooterDidTriggerRefresh(*list->moreLoadFooterView);
        // The load-more must have reached the peer before the pull-down starts; otherwise the
        // pull-down could take the held reply.
        ASSERT_TRUE(loop.runUntil([&] { return requestCount() == before + 1; }, 10));
        EXPECT_TRUE(list->moreLoading);
        ui::drive::drag(*list->tableView, {0, 260});
        ASSERT_TRUE(list->reloading);
        EXPECT_TRUE(list->arrCellData.empty());
        ASSERT_TRUE(loop.runUntil([&] { return requestCount() == before + 2; }, 10));
        EXPECT_EQ(resumeRequests().back().queryValue("p"), "1");
        // For a late page that comes second, the new page 1 is first awaited as one more handled
        // answer. When it shall come first, the release follows at once, while the fresh page is
        // still delayed.
        if (!c.lateFirst) ASSERT_TRUE(loop.runUntil([&] { return list->answers == answers + 1; }, 10));
        http.releaseHeld();
        handled();

        // 30 and not 60: the old page 2 was not appended to the new page 1. The first row and a
        // pageIndex of 2 confirm it.
        ASSERT_EQ(list->arrCellData.size(), 30u);
        EXPECT_EQ(rowTitle(*list, 0), "徐洋");
        EXPECT_EQ(list->pageIndex, 2);
        EXPECT_FALSE(list->moreLoading);
        EXPECT_FALSE(list->reloading);
        // Also holds when the old page failed, although a blank reply brings a hint elsewhere.
        EXPECT_EQ(hint(), "");
        ASSERT_TRUE(footerShown(*list));
        // The queue is empty again, so the service answers. That the rows grow to 60 shows that
        // the dropped load-more did not block the next one.
        list->hyloRefreshTableFooterDidTriggerRefresh(*list->moreLoadFooterView);
        handled();
        EXPECT_EQ(resumeRequests().back().queryValue("p"), "2");
        EXPECT_EQ(list->arrCellData.size(), 60u);
        // Row 30 is the first of page 2, so its name shows that the right page was appended.
        EXPECT_EQ(rowTitle(*list, 30), "陈芳");
        // Taken off the root so that the next pass starts with its own list alone.
        list->view()->removeFromSuperview();
        screen.reset();
    }
}
