/*
 * Drives what follows a successful job posting: the manager asks for a candidate list, invites the
 * chosen ones, and ends on the grabbed list, the success page or the form with a hint. A test
 * stages the screens with publishFrom or showPage, queues any reply that should differ from the
 * installed service's own, calls the shared publish manager, and reads requests, manager state and
 * the presented screen after settle. The manager is one shared instance, so a test with several
 * runs stages each of them afresh before calling it again.
 */
#include "tests/publishing/PublishFixture.h"

#include "company/entries/JobCompanySettingEntry.h"
#include "tests/support/company/JobCompanySettingStandIn.h"
#include "foundation/NotificationCenter.h"
#include "invitations/grabbed/JobAlreadyInviteViewController.h"
#include "peers/http/resumes/PublishInviteService.h"
#include "publishing/after/JobPubSucceedViewController.h"
#include "hub/support/UserValues.h"
#include "render/Renderer.h"
#include "storage/models/JobResumeModel.h"
#include "tests/support/PairValue.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "widgets/share/IMShareKitView.h"

namespace {
// The index keeps padded entries apart: 3 gives ruserid 30000003 and rid 50000003. With sourcetype
// 2 the dis of 500 is read as a distance in metres, as DistanceTexts shows.
fd::Value afterEntry(int index) {
    return fd::Value{{"ruserid", 30000000 + index}, {"rid", 50000000 + index}, {"cname", "服务员"},
                     {"dis", "500"},                {"sourcetype", "2"}};
}

// A list reply of `count` plain entries, `left` invitations left.
peer::HttpReply afterList(int count, int left, std::vector<fd::Value> first = {}) {
    // The entries in first lead the list and count towards count; padding goes on from their
    // number. With three given and a count of 10, afterEntry fills in indexes 3 to 9. The totalnum
    // stays 30 whatever the count is.
    fd::Value data = fd::Value::array();
    for (auto& entry : first) data.push_back(std::move(entry));
    for (int i = int(data.size()); i < count; ++i) data.push_back(afterEntry(i));
    return peer::HttpReply::json(
        fd::Value{{"resultcode", 0}, {"resultmsg", ""}, {"result", {{"totalnum", 30}, {"leftnum", left}, {"data", data}}}}
            .dump());
}

// The flag makes this a transport failure, which the tests keep apart from a reply that arrives
// with a refusing result code; the body is only a filler.
peer::HttpReply afterDropped() {
    auto reply = peer::HttpReply::json("{}");
    reply.dropConnection = true;
    return reply;
}

// The default text tells a parameter that was not sent from one sent empty, which a plain empty
// default would hide.
std::string afterQuery(const peer::HttpExchange& e, const std::string& key) {
    return pairValue(e.queryPairs(), key, "<absent>");
}
// EachRunSharesOnlyItsOwnPosition relies on the same default here: it expects infoId to be present
// in the form and empty.
std::string afterForm(const peer::HttpExchange& e, const std::string& key) {
    return pairValue(e.formPairs(), key, "<absent>");
}

// The parse result is dereferenced unchecked, so json has to be well-formed.
std::shared_ptr<JobResumeModel> afterResume(const char* json) { return JobResumeModel::initWithDictionary(*fd::parseJson(json)); }
}  // namespace

// Adds the invitation service, the openers of the screens reached from publishing and a counter of
// invitation notifications to the publishing fixture. TearDown undoes this before the base fixture
// is taken down.
class AfterPublishTest : public PublishTest {
protected:
    void SetUp() override {
        PublishTest::SetUp();
        // The invitations above publishing open its grabbed list, as at launch.
        JobAlreadyInviteViewController::installOpener();
        // The company editor above publishing, as at launch.
        JobCompanySettingStandIn::install();
        // Made here rather than as a plain member because it takes the test server's base URL,
        // which the share links then carry, as SharingThePosition checks.
        invites = std::make_unique<peer::PublishInviteService>(http.baseUrl());
        invites->install(http);
        http.on("POST", IMReport::kUploadPath, peer::HttpReply::json("{}"));
        IMShareKitView::resetForTesting();
        // The count tells an accepted invitation from a run that ended without one. The handler
        // captures this, so the token is kept in a member and given up in TearDown.
        nearby = fd::NotificationCenter::defaultCenter().observe("notification_new_nearbyinvite", nullptr,
                                                                 [this](const fd::Notification&) { ++nearbyPosts; });
    }
    void TearDown() override {
        // Ending the observation first keeps a notification posted during the rest of the teardown
        // from reaching the handler.
        nearby = {};
        IMShareKitView::resetForTesting();
        JobCompanySettingEntry::uninstallForTesting();
        PublishTest::TearDown();
    }

    // The message tab's screen in a tab bar (the manager tab third), a publishing form presented
    // over it, and the manager told of both.
    void publishFrom(int64_t percentFlag = 1) {
        // A test may call this several times; each call replaces root, tabs and form, so a new run
        // does not start on top of the previous run's page.
        root = showRoot();
        tabs = std::make_shared<ui::TabBarController>();
        // The order matters: rootNav is index 0, and index 2 is the manager tab that
        // TheDestinations expects to be selected.
        tabs->setViewControllers({rootNav, std::make_shared<ui::NavigationController>(std::make_shared<IMBaseViewController>()),
                                  std::make_shared<ui::NavigationController>(std::make_shared<IMBaseViewController>())});
        window->setRootViewController(tabs);
        // Gives the new tab bar a moment in the window before a form is presented from inside it.
        ui::drive::advance(0.1);
        form = std::make_shared<IMBaseViewController>();
        rootNav->presentViewController(std::make_shared<ui::NavigationController>(form), false);
        settle();
        auto& manager = JobPublishMgr::sharePublishManager();
        // The manager works from these fields instead of looking at the screen: where to present
        // or push, whether a form has to go first, and which button the success page offers on
        // top.
        manager.currentController = root;
        manager.isPresenting = true;
        manager.companyPercentFlag = percentFlag;
        // The grabbed list opened later carries this value as its fromType, which shows that the
        // manager hands it on.
        manager.setFromType(101);
    }
    // Null both when nothing is presented and when the top screen is of another type, so one check
    // covers both. The pointer does not own the page, so fetch it again after a dismissal.
    JobPubSucceedViewController* page() const { return dynamic_cast<JobPubSucceedViewController*>(presentedTop()); }
    // The form sits inside a navigation controller, so this compares with the screen at the top of
    // the presentation, not with its container.
    bool formShown() const { return presentedTop() == form.get(); }
    // As the quick and batch forms do before a success page without a position id.
    void dismissForm() {
        rootNav->dismissViewController(false);
        settle();
    }
    // Without a hint view the result is empty, so a missing hint shows up as a text mismatch
    // instead of a null access.
    std::string hint() const { return IMUIUtility::hintView() ? IMUIUtility::hintView()->detailsLabelText() : ""; }
    // Goes straight to the success page, with no tab bar, form, candidate list or invitation. The
    // shared pointer keeps the page alive for the caller's checks; it is null if another screen or
    // none came up.
    std::shared_ptr<JobPubSucceedViewController> showPage(int64_t flag, const std::string& message) {
        root = showRoot();
        auto& manager = JobPublishMgr::sharePublishManager();
        manager.currentController = root;
        manager.companyPercentFlag = flag;
        manager.showPublishSucceedView(message);
        settle();
        return page() ? std::static_pointer_cast<JobPubSucceedViewController>(page()->shared_from_this()) : nullptr;
    }
    static std::vector<std::string> buttonTitles(ui::View& view) {
        std::vector<std::string> titles;
        // The height picks out the page's action buttons, which are 40 points high in both
        // layouts, and leaves out buttons of other heights. The titles keep the order of the
        // search, so the expected lists depend on it.
        for (auto* button : ui::drive::findAll<ui::Button>(view))
            if (button->frame().height() == 40) titles.push_back(button->title(ui::StateNormal));
        return titles;
    }

    std::unique_ptr<peer::PublishInviteService> invites;
    // Strong references to the staged screens. A test that needs the publishing screen gone has to
    // release them as well as the window's root.
    std::shared_ptr<IMBaseViewController> root, form;
    std::shared_ptr<ui::TabBarController> tabs;
    fd::ObserverToken nearby;
    int nearbyPosts = 0;
};

// Three candidates give the success page without an invitation; four are all invited at once.
TEST_F(AfterPublishTest, ThreeCandidatesGiveTheSuccessPageFourAreInvited) {
    publishFrom();
    JobPublishMgr::sharePublishManager().showPreferViewController("5001");
    // Checked before settle, while the list request is still open; afterwards the loading view is
    // gone.
    EXPECT_TRUE(IMUIUtility::loadingView() && IMUIUtility::loadingView()->superview());
    settle();
    const auto lists = requestsTo(peer::PublishInviteService::kListPath);
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(afterQuery(lists[0], "v"), "1");
    EXPECT_EQ(afterQuery(lists[0], "invitetype"), "false");
    // Three candidates are too few for an invitation; the run with four below shows the other side
    // of the limit.
    EXPECT_TRUE(requestsTo(peer::PublishInviteService::kInvitePath).empty());
    ASSERT_TRUE(page()) << "the form gave way to the success page";
    EXPECT_EQ(page()->jobid, "5001");
    EXPECT_EQ(page()->companyPercentFlag, 1);
    // publishFrom set this to true, so false here means that the manager cleared it when the form
    // gave way.
    EXPECT_FALSE(JobPublishMgr::sharePublishManager().isPresenting);
    // The totals are taken over from the list reply even though nobody is invited in this run.
    EXPECT_EQ(IMMemMgr::sharedInstance().jobGrabTotal, 30);
    EXPECT_EQ(IMMemMgr::sharedInstance().jobGrabLeft, 30);
    EXPECT_EQ(nearbyPosts, 0);

    // The request log is not cleared between the runs, so the single invitation found below also
    // confirms that the first run sent none.
    invites->setCandidateCount(kDemoUid, 4);
    publishFrom();
    JobPublishMgr::sharePublishManager().showPreferViewController("5002");
    settle();
    const auto sent = requestsTo(peer::PublishInviteService::kInvitePath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(invites->invited(kDemoUid), (std::vector<std::string>{"20000301", "20000302", "20000303", "20000304"}));
    EXPECT_EQ(afterQuery(sent[0], "validposition"), "0");
    EXPECT_EQ(nearbyPosts, 1);
    EXPECT_EQ(presentedTop(), nullptr) << "the form is dismissed";
    auto& manager = JobPublishMgr::sharePublishManager();
    ASSERT_EQ(manager.preferListData.size(), 4u);
    // The manager marks its own candidates as pushed once the invitation is accepted.
    for (const auto& candidate : manager.preferListData) EXPECT_EQ(candidate->ispush, 1);
    // The root and the grabbed list: it is pushed on the stack beneath the form, not presented.
    ASSERT_EQ(rootNav->viewControllers().size(), 2u);
    EXPECT_EQ(rootNav->topViewController()->typeName(), "JobAlreadyInviteViewController");
    EXPECT_TRUE(rootNav->topViewController()->hidesBottomBarWhenPushed);
    auto* list = dynamic_cast<JobAlreadyInviteViewController*>(rootNav->topViewController());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->fromType, 101);
    ASSERT_EQ(list->haveInvited().size(), 4u);
    EXPECT_EQ(list->haveInvited()[0]->uid, "20000301");
    // The same person reads 1 in the manager's list above, so the grabbed list holds entries of
    // its own, not the manager's objects.
    EXPECT_EQ(list->haveInvited()[0]->ispush, 0);
}

// Each entry becomes a candidate in the list's order: ids, position, experience, education,
// trade from the place, the date's state, the distance text and the first invitations left chosen.
TEST_F(AfterPublishTest, CandidatesAreNormalised) {
    publishFrom();
    // The three entries walk through the sources of the uid: ruserid 0 falls back to id 77,
    // ruserid and id both 0 fall back to uid 555, and ruserid 88 wins over id 77.
    http.enqueue("GET", peer::PublishInviteService::kListPath,
                 afterList(10, 2,
                           {fd::Value{{"ruserid", 0}, {"id", 77}, {"rid", 9}, {"cname", "厨师"}, {"exp", "3年"},
                                      {"edu", "大专"}, {"pos", "朝阳"}, {"isdate", "true"}, {"dis", 1500}, {"sourcetype", "2"}},
                            fd::Value{{"ruserid", 0}, {"id", 0}, {"uid", "555"}, {"bus", "国贸"}, {"isdate", "no"},
                                      {"cname", "NULL"}, {"dis", "300"}, {"sourcetype", "1"}},
                            fd::Value{{"ruserid", 88}, {"id", 77}, {"isdate", "(null)"}, {"status", 2}}}));
    // Ten entries are enough to send an invitation, so its reply has to be staged too. The failure
    // ends the run on the success page and leaves the normalised list in the manager.
    http.enqueue("GET", peer::PublishInviteService::kInvitePath, afterDropped());
    JobPublishMgr::sharePublishManager().showPreferViewController("5001");
    settle();
    const auto& list = JobPublishMgr::sharePublishManager().preferListData;
    ASSERT_EQ(list.size(), 10u);
    EXPECT_EQ(list[0]->uid, "77");
    EXPECT_EQ(list[0]->resumeid, 9);
    EXPECT_EQ(list[0]->applyposition, "厨师");
    EXPECT_EQ(list[0]->experience, "3年");
    EXPECT_EQ(list[0]->educational, "大专");
    EXPECT_EQ(list[0]->business, "朝阳");
    EXPECT_EQ(list[0]->bus, "朝阳");
    // The date text sets the state: "true" gives 3 and "no" gives 0, while "(null)" in the third
    // entry keeps the status of 2 that came with it.
    EXPECT_EQ(list[0]->status, 3);
    // Sourcetype 2 turns 1500 metres into kilometres; the second entry has sourcetype 1 and shows
    // its place instead of its 300.
    EXPECT_EQ(list[0]->grab_distance, "1.5千米");
    EXPECT_EQ(list[1]->uid, "555");
    EXPECT_EQ(list[1]->business, "国贸");
    EXPECT_EQ(list[1]->status, 0);
    // The text "NULL" must not be shown as a position; an unset field and any other text both
    // pass.
    EXPECT_FALSE(list[1]->applyposition && *list[1]->applyposition == "NULL");
    EXPECT_EQ(list[1]->grab_distance, "国贸");
    EXPECT_EQ(list[2]->uid, "88");
    EXPECT_EQ(list[2]->status, 2) << "an unusable date leaves the state";
    // Two invitations are left, so of the ten only indexes 0 and 1 are chosen.
    for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i]->isSelected, i < 2) << i;
    ASSERT_TRUE(page()) << "a failed invitation ends on the success page";

    publishFrom();
    // More invitations left than entries, so neither number limits the choice: of 35 entries with
    // 50 left, only the first 30 are chosen.
    http.enqueue("GET", peer::PublishInviteService::kListPath, afterList(35, 50));
    http.enqueue("GET", peer::PublishInviteService::kInvitePath, afterDropped());
    JobPublishMgr::sharePublishManager().showPreferViewController("5002");
    settle();
    const auto& many = JobPublishMgr::sharePublishManager().preferListData;
    ASSERT_EQ(many.size(), 35u);
    for (size_t i = 0; i < many.size(); ++i) EXPECT_EQ(many[i]->isSelected, i < 30) << i;
}

// Sourcetype 2 reads dis as metres and changes to kilometres with one decimal at 1000, so 999
// stays in metres and 1000 becomes 1.0. Sourcetype 1 shows a place, bus before pos. A dis of 0 or
// none gives an empty text even when a place is known, and sourcetype 3 returns dis as it came.
TEST_F(AfterPublishTest, DistanceTexts) {
    struct Case {
        const char* json;
        const char* text;
    } cases[] = {
        {R"({"dis":"999","sourcetype":"2","bus":"国贸"})", "999米"},
        {R"({"dis":"1500","sourcetype":"2"})", "1.5千米"},
        {R"({"dis":"1000","sourcetype":"2"})", "1.0千米"},
        {R"({"dis":"0","sourcetype":"2","bus":"国贸"})", ""},
        {R"({"sourcetype":"1","bus":"国贸"})", ""},
        {R"({"dis":"800","sourcetype":"1","bus":"国贸","pos":"朝阳"})", "国贸"},
        {R"({"dis":"800","sourcetype":"1","pos":"朝阳"})", "朝阳"},
        {R"({"dis":"800","sourcetype":"3","bus":"null"})", "800"},
    };
    auto& manager = JobPublishMgr::sharePublishManager();
    for (const auto& c : cases) EXPECT_EQ(manager.getDistanceStr(afterResume(c.json)), c.text) << c.json;
}

// The reply's position id as "%@" formats it: a missing one goes on as "(null)", only the empty
// text stops; two ids keep the first.
TEST_F(AfterPublishTest, PositionIdsAsTheReplyGaveThem) {
    struct Case {
        fd::Value jobId;
        const char* kept;  // null: nothing happens
    } cases[] = {{fd::Value(), "(null)"}, {fd::Value("6001 6002"), "6001"}, {fd::Value(6003), "6003"},
                 {fd::Value(""), nullptr}};
    for (const auto& c : cases) {
        publishFrom();
        // Each row counts its own list requests, so those of the row before have to go.
        http.clearRequests();
        auto& manager = JobPublishMgr::sharePublishManager();
        // A marker value: if it is still there afterwards, the run stopped before it stored an id.
        manager.jobid = "earlier";
        manager.showPreferViewController(c.jobId);
        settle();
        EXPECT_EQ(requestsTo(peer::PublishInviteService::kListPath).size(), c.kept ? 1u : 0u) << c.jobId.dump();
        EXPECT_EQ(manager.jobid, c.kept ? c.kept : "earlier") << c.jobId.dump();
        EXPECT_EQ(page() != nullptr, c.kept != nullptr) << c.jobId.dump();
    }
    // Without the screen that started publishing nothing happens.
    root.reset();
    // The tab bar holds the navigation stack and the window holds the tab bar, so releasing root
    // alone would leave the screen alive and the manager would still find it.
    rootNav.reset();
    tabs.reset();
    window->setRootViewController(nullptr);
    http.clearRequests();
    JobPublishMgr::sharePublishManager().showPreferViewController("7001");
    settle();
    EXPECT_TRUE(requestsTo(peer::PublishInviteService::kListPath).empty());
}

// Refused or failed invitations end on the success page of the position just published; an
// invitation nobody was left for keeps the form with a hint.
TEST_F(AfterPublishTest, InvitationAnswers) {
    // Four candidates are needed to get as far as the invitation; with the default three the
    // queued replies would go unused.
    invites->setCandidateCount(kDemoUid, 4);
    // One failure of the connection and one refusal by result code; both have to lead to the same
    // page.
    for (auto reply : {afterDropped(), peer::HttpReply::json(R"({"resultcode":5,"resultmsg":"no"})")}) {
        publishFrom();
        http.enqueue("GET", peer::PublishInviteService::kInvitePath, reply);
        JobPublishMgr::sharePublishManager().showPreferViewController("8001");
        settle();
        ASSERT_TRUE(page());
        EXPECT_EQ(page()->jobid, "8001");
    }
    publishFrom();
    // Accepted by result code, but with no ids in touids, so nobody was won. This is neither a
    // failure nor a success, and the form stays for another try.
    http.enqueue("GET", peer::PublishInviteService::kInvitePath,
                 peer::HttpReply::json(R"({"resultcode":0,"result":{"touids":"","leftnum":3}})"));
    JobPublishMgr::sharePublishManager().showPreferViewController("8002");
    settle();
    EXPECT_TRUE(formShown());
    EXPECT_EQ(hint(), "求职者已被其他招聘方抢到，下次请早点下手噢～");
    // The remaining number is taken from this reply too, although nobody was invited.
    EXPECT_EQ(IMMemMgr::sharedInstance().jobGrabLeft, 3);
    EXPECT_FALSE(IMUIUtility::loadingView() && IMUIUtility::loadingView()->superview());
}

// A run that starts at the success page has no position of its own, so sharing never names the
// one of an earlier run; after a failed invitation the page shares the position just published.
TEST_F(AfterPublishTest, EachRunSharesOnlyItsOwnPosition) {
    invites->setCandidateCount(kDemoUid, 4);
    publishFrom();
    http.enqueue("GET", peer::PublishInviteService::kInvitePath, afterDropped());
    JobPublishMgr::sharePublishManager().showPreferViewController("9001");
    settle();
    ASSERT_TRUE(page());
    // With publishFrom's default flag of 1 the upper button is the sharing one; with 0 it would
    // open the company settings.
    ASSERT_TRUE(ui::drive::tap(*page()->searchButton));
    settle();
    auto shares = requestsTo(peer::PublishInviteService::kSharePath);
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(afterForm(shares[0], "infoId"), "9001");

    // The quick form's reply without a position id.
    publishFrom();
    dismissForm();
    // The manager has just run with 9001, so an empty jobid on this page shows that the earlier id
    // was not carried over.
    JobPublishMgr::sharePublishManager().showPublishSucceedView();
    settle();
    ASSERT_TRUE(page());
    EXPECT_EQ(page()->jobid, "");
    ASSERT_TRUE(ui::drive::tap(*page()->searchButton));
    settle();
    shares = requestsTo(peer::PublishInviteService::kSharePath);
    // The log still holds the first share, so this run's request is the second.
    ASSERT_EQ(shares.size(), 2u);
    EXPECT_EQ(afterForm(shares[1], "infoId"), "");
    EXPECT_EQ(hint(), "分享失败");
}

// Both layouts: sharing or completing the profile above managing, or managing alone for a styled
// message with a complete profile; the stored completeness decides for a styled message.
TEST_F(AfterPublishTest, PageLayouts) {
    // The rows set the two sources against each other. Without a message the manager's flag
    // counts: flag 1 with a stored 87 still offers sharing. With a message the stored value
    // counts: 100 beats flag 0 and leaves managing alone, and 87 beats flag 1 and asks for the
    // profile.
    struct Case {
        int64_t managerFlag;
        const char* stored;  // "Job_CompanyInfo_per", null for none
        std::string message;
        std::vector<std::string> buttons;
        const char* info;
        const char* png;
    } cases[] = {
        {1, nullptr, "面试官将尽快联系您", {"管理我发布的职位"}, "面试官将尽快联系您", "publish-success-message"},
        {1, nullptr, "", {"分享职位", "管理我发布的职位"}, JobPubSucceedViewController::kShareText, "publish-success-share"},
        {0, nullptr, "", {"马上完善公司资料", "管理我发布的职位"}, JobPubSucceedViewController::kCompleteText,
         "publish-success-complete"},
        {1, "87", "", {"分享职位", "管理我发布的职位"}, JobPubSucceedViewController::kShareText, nullptr},
        {0, "100", "面试官将尽快联系您", {"管理我发布的职位"}, "面试官将尽快联系您", nullptr},
        {1, "87", "面试官将尽快联系您", {"马上完善公司资料", "管理我发布的职位"}, "面试官将尽快联系您", nullptr},
    };
    for (const auto& c : cases) {
        // The loop does not remove a stored value, so the rows that need none have to come first.
        if (c.stored) storeUserValue("Job_CompanyInfo_per", c.stored);
        auto shown = showPage(c.managerFlag, c.message);
        ASSERT_TRUE(shown) << c.message;
        EXPECT_EQ(shown->title(), "发布成功");
        EXPECT_EQ(buttonTitles(*shown->view()), c.buttons) << c.message << " " << (c.stored ? c.stored : "-");
        // A styled message sits in the attributed text and a plain one in the text, so the check
        // reads whichever is set.
        EXPECT_EQ(shown->infoLabel->attributedText() ? shown->infoLabel->attributedText()->string()
                                                     : shown->infoLabel->text(),
                  c.info);
        EXPECT_TRUE(ui::drive::findByText(*shown->view(), "发布成功！"));
        // 568 points high: (568 - 64 - 324) × 0.3 above the 44-point picture.
        EXPECT_DOUBLE_EQ(shown->iconView->frame().y(), 54);
        EXPECT_DOUBLE_EQ(shown->buttonTop, 288);
        // Both buttons are 40 high with a gap of 10, so 288 leads to 338. The managing button
        // keeps this place even when it is the only one.
        EXPECT_EQ(shown->mgrButton->frame(), ui::Rect(15, 338, 290, 40));
        if (shown->searchButton) EXPECT_EQ(shown->searchButton->frame(), ui::Rect(15, 288, 290, 40));
        if (c.png) ui::Renderer::saveScreenshotIfRequested(*window, c.png);
        // Clears the page away so that the next row's page is the one found on top.
        rootNav->dismissViewController(false);
        settle();
    }
}

// Sharing asks the share service for the position and shows the panel; refusals and failures hint.
TEST_F(AfterPublishTest, SharingThePosition) {
    publishFrom();
    JobPublishMgr::sharePublishManager().showPreferViewController("5001");
    settle();
    ASSERT_TRUE(page());
    ASSERT_TRUE(ui::drive::tap(*page()->searchButton));
    settle();
    const auto shares = requestsTo(peer::PublishInviteService::kSharePath);
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(afterForm(shares[0], "infoId"), "5001");
    EXPECT_EQ(afterForm(shares[0], "callback"), "");
    EXPECT_EQ(afterForm(shares[0], "from"), "dazizede");
    const auto& content = IMShareKitView::shareView()->dicActivity;
    EXPECT_EQ(content.value("title", ""), "我们在招聘，快来看看吧");
    EXPECT_EQ(content.value("content", ""), "待遇优厚，欢迎加入");
    EXPECT_EQ(content.value("url", ""), http.baseUrl() + "/job/5001");
    EXPECT_EQ(content.value("imgUrl", ""), http.baseUrl() + "/ds/qiye/m/wzp_logo.png");

    IMShareKitView::resetForTesting();
    // The raw string needs its own delimiter because "(null)" contains the two characters that
    // would otherwise end it. The "(null)" description and the empty picture address are left out
    // of the content, so only title and url remain.
    http.enqueue("POST", peer::PublishInviteService::kSharePath,
                 peer::HttpReply::json(R"j({"errorCode":0,"title":"T","desc":"(null)","shareUrl":"u","picUrl":""})j"));
    ASSERT_TRUE(ui::drive::tap(*page()->searchButton));
    settle();
    EXPECT_EQ(IMShareKitView::shareView()->dicActivity, (fd::Value{{"title", "T"}, {"url", "u"}}));
    IMShareKitView::resetForTesting();

    struct Case {
        peer::HttpReply reply;
        const char* hint;
    } cases[] = {{peer::HttpReply::json(R"({"errorCode":3})"), "分享失败"}, {afterDropped(), "请求异常"}};
    for (const auto& c : cases) {
        // Time passes first so that a hint from the step before is not taken for this one.
        ui::drive::advance(2.5);
        http.enqueue("POST", peer::PublishInviteService::kSharePath, c.reply);
        ASSERT_TRUE(ui::drive::tap(*page()->searchButton));
        settle();
        EXPECT_EQ(hint(), c.hint);
        EXPECT_TRUE(page()) << "the page stays";
    }
}

// Managing goes to the manager tab with the stack at its root; completing the profile pushes the
// company settings; closing just closes.
TEST_F(AfterPublishTest, TheDestinations) {
    publishFrom();
    dismissForm();
    // A second screen on the stack makes the return to the root visible: two screens before the
    // tap, one after.
    rootNav->pushViewController(std::make_shared<IMBaseViewController>(), false);
    settle();
    JobPublishMgr::sharePublishManager().currentController = rootNav->topViewController()->shared_from_this();
    JobPublishMgr::sharePublishManager().showPublishSucceedView();
    settle();
    ASSERT_TRUE(page());
    ASSERT_TRUE(ui::drive::tap(*page()->mgrButton));
    settle();
    EXPECT_EQ(rootNav->presentedViewController(), nullptr);
    EXPECT_EQ(tabs->selectedIndex(), 2u);
    EXPECT_EQ(rootNav->viewControllers().size(), 1u);

    tabs->setSelectedIndex(0);
    // Flag 0 turns the upper button into the one for completing the company profile.
    publishFrom(0);
    dismissForm();
    JobPublishMgr::sharePublishManager().showPublishSucceedView();
    settle();
    ASSERT_TRUE(page());
    ASSERT_TRUE(ui::drive::tap(*page()->searchButton));
    settle();
    EXPECT_EQ(rootNav->presentedViewController(), nullptr);
    auto* editor = dynamic_cast<JobCompanySettingScreen*>(rootNav->topViewController());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->companyName, "演示公司");
    EXPECT_FALSE(root->hidesBottomBarWhenPushed) << "the root shows the tab bar again";

    // Takes the editor off again, so the final count of one shows that closing the page pushed
    // nothing.
    rootNav->popToRootViewController(false);
    JobPublishMgr::sharePublishManager().showPublishSucceedView();
    settle();
    ASSERT_TRUE(page());
    page()->backAction();
    settle();
    EXPECT_EQ(rootNav->presentedViewController(), nullptr);
    EXPECT_EQ(rootNav->viewControllers().size(), 1u);
}
