/*
 * Drives the publishing entry against a fake HTTP peer and a real window, then checks what ends up
 * on screen. A test typically prepares the peer's vacancies, orders and permission, calls the
 * entry, lets the work settle and describes the visible result as one string. The manager is a
 * shared singleton, so its loading flag, job list and screen state can carry over from one entry
 * to the next. Later tests follow the alerts into the list and the forms, and cover default data,
 * the close notice, the batch flow and the row template.
 */
#include "PublishFixture.h"

#include "foundation/Bundle.h"
#include "foundation/NotificationCenter.h"
#include "publishing/fasthire/JobPublishInterviewViewController.h"
#include "publishing/manager/JobPublishModel.h"
#include "publishing/rows/JobPublishCellModel.h"
#include "publishing/quick/JobQuickPublishViewController.h"
#include "publishing/templates/JobPublishTemplateVersion.h"
#include "publishing/batch/JobBatchShopViewController.h"
#include "storage/managers/JobPrivateDBManager.h"
#include "storage/tables/job/JobDBDraftsProxy.h"
#include "tests/net/UsageEventReading.h"
#include "ui/TableView.h"
#include "widgets/IMAlertView.h"
#include "widgets/popup/IMPopupView.h"
#include "widgets/sheet/IMActionSheet.h"

namespace {

class ManagerTest : public PublishTest {
protected:
    // The base must be set up before its peer and window are used. The usage upload gets an empty
    // JSON reply before the first screen shows, so reports sent while a test runs are answered.
    void SetUp() override {
        PublishTest::SetUp();
        http.on("POST", IMReport::kUploadPath, peer::HttpReply::json("{}"));
        root = showRoot();
    }

    static JobPublishMgr& mgr() { return JobPublishMgr::sharePublishManager(); }

    // The count may be at most 3, the size of the title array. The empty first field leaves the id
    // to the peer; a new peer gives 60000001 to the first vacancy and 60000002 to the second,
    // which the expected lists rely on.
    void addVacancies(int count) {
        const char* titles[] = {"餐厅服务员", "收银员", "厨师"};
        for (int i = 0; i < count; ++i) publish->addVacancy(kDemoUid, {"", titles[i], "负责日常工作", "3", "2000-3000元"});
    }

    // Publishing entered as the message tab does, from the screen given (the root by default).
    void enter(std::shared_ptr<ui::ViewController> from = nullptr) {
        JobPublishEntry::setFromType(10001);
        JobPublishEntry::loadPublishLimitedData(from ? from : root);
        settle();
    }

    // What the user sees after the check: an alert, the job list pop-up, a presented screen or a hint.
    std::string outcome() const {
        // The order of these checks decides what is reported when several things are visible: an
        // alert hides a list, a list hides a form, and a form hides a hint. An alert that is no
        // longer in a view tree does not count.
        if (auto* alert = IMUIUtility::currentAlert(); alert && alert->superview()) {
            std::string text = "alert " + alert->title() + "|" + alert->message() + " [";
            for (int i = 0; i < alert->numberOfButtons(); ++i) text += (i ? "," : "") + alert->buttonTitleAtIndex(i);
            return text + "]";
        }
        if (auto* popup = ui::drive::find<IMPopupView>(*window)) {
            std::string text = "list " + popup->title().value_or("") + ":";
            // The rows come from the manager's list and not from the cells, so the text shows the
            // ids too. The other-position row prints with id 0.
            for (const auto& job : mgr().jobListData) text += " " + job->jobtitle.value_or("") + "#" + job->jobid.value_or("");
            return text;
        }
        if (auto* top = presentedTop()) return "form " + top->typeName();
        if (IMUIUtility::hintView()) return "hint " + IMUIUtility::hintView()->detailsLabelText();
        return "nothing";
    }

    bool tapRow(const std::string& text) {
        // The text belongs to a label inside the row, so the search climbs from it to the
        // enclosing cell and taps that. The result is false when the text is not shown or no cell
        // encloses it.
        ui::View* view = ui::drive::findByText(*window, text);
        while (view && !dynamic_cast<ui::TableViewCell*>(view)) view = view->superview();
        return view && ui::drive::tap(*view);
    }

    std::shared_ptr<IMBaseViewController> root;
};

std::string mgrString(const char* key) { return fd::Bundle::main().localizedString(key); }

const char* const kNormalForm = "form JobNormalPublishViewController";

}  // namespace

// Routing on the number of rows (the other-position row counted), the orders left and canpublish.
TEST_F(ManagerTest, TheCheckRoutesByRowsOrdersAndPermission) {
    // Orders that are absent and orders that are zero are different inputs: with two vacancies and
    // permission, absent adds the other-position row to the list, while zero shows the two
    // vacancies alone.
    struct Case {
        int vacancies;
        std::optional<int64_t> orders;
        bool can;
        std::string message;
        std::string expected;
    };
    const std::string other = mgrString("job_quick_list_other");
    const std::string list = "list " + mgrString("job_publish_joblist") + ":";
    // One vacancy shows how rows are counted. Without orders the other-position row makes two
    // rows, so the list opens; with 2 orders there is a single row and the normal form opens at
    // once. When publishing is refused, orders left still offer fast hire, otherwise the peer's
    // message becomes a hint, and an empty message is replaced by the server error text.
    const Case cases[] = {
        {2, 1, true, "", "alert 选择发布模式| [取消,Zvell发布(已购买),普通发布(免费)]"},
        {2, 3, false, "今日发布已达上限", "alert 今日发布已达上限| [取消,Zvell发布]"},
        {2, 0, true, "", list + " 餐厅服务员#60000001 收银员#60000002"},
        {2, std::nullopt, true, "", list + " 餐厅服务员#60000001 收银员#60000002 " + other + "#0"},
        {1, std::nullopt, true, "", list + " 餐厅服务员#60000001 " + other + "#0"},
        {2, std::nullopt, false, "今日发布已达上限", "hint 今日发布已达上限"},
        {2, 0, false, "", "hint " + mgrString("server_error")},
        {1, 2, true, "", kNormalForm},
        {0, std::nullopt, true, "", kNormalForm},
        {0, std::nullopt, false, "请先完善资料", "hint 请先完善资料"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        // A new peer for each case makes the vacancy ids start again at 60000001, as the expected
        // strings need.
        publish = std::make_unique<peer::PublishService>();
        http.clearRoutes();
        // Clearing the routes also dropped the upload reply registered in the set-up, so it has to
        // be registered again.
        http.on("POST", IMReport::kUploadPath, peer::HttpReply::json("{}"));
        publish->install(http);
        addVacancies(c.vacancies);
        publish->setOrders(kDemoUid, c.orders);
        publish->setCanPublish(c.can, c.message);
        // The window outlives a case. A list left open by the case before would be found by the
        // outcome check and reported as this case's result.
        if (auto* popup = ui::drive::find<IMPopupView>(*window)) popup->dissmisPopupViewWithAnimated(false);
        root = showRoot();
        IMUIUtility::resetForTesting();
        // The manager is the same object in each case, so its list, order count and loading flag
        // are cleared before the next entry.
        mgr().resetForTesting();
        enter();
        EXPECT_EQ(outcome(), c.expected);
        EXPECT_FALSE(mgr().isLoading);
        EXPECT_EQ(IMUIUtility::loadingView(), nullptr);
        // Absent orders are stored as zero, so the count alone cannot tell the two inputs apart.
        EXPECT_EQ(mgr().ordersCount, c.orders.value_or(0));
    }
    // jobdatas that is no list counts as none: the normal form.
    IMUIUtility::resetForTesting();
    if (auto* popup = ui::drive::find<IMPopupView>(*window)) popup->dissmisPopupViewWithAnimated(false);
    root = showRoot();
    mgr().resetForTesting();
    // The queued reply is used for the next check in place of the peer's own answer. Its jobdatas
    // is an object, where the manager expects an array.
    http.enqueue("GET", peer::PublishService::kCanPublishPath,
                 peer::HttpReply::json(R"({"resultcode":0,"resultmsg":"","result":{"jobdatas":{"jobid":"1"},"canpublish":1}})"));
    enter();
    EXPECT_EQ(outcome(), kNormalForm);
    EXPECT_TRUE(mgr().jobListData.empty());
}

// What the check sends, and that a second tap while it runs sends nothing.
TEST_F(ManagerTest, TwoTapsSendOneCheckWithTheMembershipFlag) {
    makeVip();
    auto held = peer::HttpReply::json(R"({"resultcode":0,"resultmsg":"","result":{"canpublish":0}})");
    // Holding the reply keeps the first check running, so the second call really arrives in the
    // middle of it. With an immediate answer the two calls could simply follow one another.
    held.hold = true;
    http.enqueue("GET", peer::PublishService::kCanPublishPath, held);
    JobPublishEntry::loadPublishLimitedData(root);
    JobPublishEntry::loadPublishLimitedData(root);
    ASSERT_TRUE(http.waitForRequests(1));
    // Time moves on while the reply is still held; the loading flag and the loading view must both
    // last until the answer comes.
    ui::drive::advance(0.5);
    EXPECT_TRUE(mgr().isLoading);
    ASSERT_NE(IMUIUtility::loadingView(), nullptr);
    http.releaseHeld();
    settle();
    const auto sent = requestsTo(peer::PublishService::kCanPublishPath);
    // The count is taken after everything has settled, so a second check that was merely delayed
    // would be seen here as well.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].header("Cookie").find("isvip=1"), std::string::npos);
    EXPECT_EQ(sent[0].queryValue("jobtypeid"), "574");
    EXPECT_EQ(sent[0].queryValue("check"), "0");
    EXPECT_EQ(sent[0].queryValue("PostSourceID"), "29000014");
    EXPECT_EQ(sent[0].queryValue("uid"), std::to_string(kDemoUid));
    EXPECT_FALSE(mgr().isLoading);
    // Without a screen nothing is sent at all.
    JobPublishEntry::loadPublishLimitedData(nullptr);
    settle();
    // The count is still one, which shows that the call without a screen added no request.
    EXPECT_EQ(requestsTo(peer::PublishService::kCanPublishPath).size(), 1u);
}

// A refused or failed check shows its message in a one-button alert and leaves the user where he was.
TEST_F(ManagerTest, AFailedCheckAlertsAndAllowsTheNextEntry) {
    struct Case {
        peer::HttpReply reply;
        std::string expected;
    };
    // The peer's own message is shown when there is one. A refusal without a message, a success
    // code without a result and an HTTP 500 all fall back to the same general failure text.
    const Case cases[] = {
        {peer::HttpReply::json(R"({"resultcode":5,"resultmsg":"账号异常"})"), "alert 账号异常| [确定]"},
        {peer::HttpReply::json(R"({"resultcode":5})"), "alert " + mgrString("server_fail") + "| [确定]"},
        {peer::HttpReply::json(R"({"resultcode":0,"resultmsg":"ok"})"), "alert " + mgrString("server_fail") + "| [确定]"},
        {peer::HttpReply::text("down", "text/plain", 500), "alert " + mgrString("server_fail") + "| [确定]"},
    };
    for (const auto& c : cases) {
        IMUIUtility::resetForTesting();
        http.enqueue("GET", peer::PublishService::kCanPublishPath, c.reply);
        enter();
        EXPECT_EQ(outcome(), c.expected);
        // The manager is not reset between these cases, so the flag must be cleared by the failure
        // itself. If it stayed set, the next entry would be taken for a second tap and send
        // nothing.
        EXPECT_FALSE(mgr().isLoading);
        EXPECT_EQ(IMUIUtility::loadingView(), nullptr);
    }
}

// The choice alert's and the fast-hire alert's buttons open the job list for fast-hire or quick
// publishing; its rows open those forms with the position.
TEST_F(ManagerTest, AlertsLeadToTheJobListAndItsRowsToTheForms) {
    addVacancies(2);
    publish->setOrders(kDemoUid, 4);
    const double since = fd::clock().now();
    // Lines an earlier test left waiting share this test's clock: skip them.
    settleUsageReports();
    // Reports flushed just now may carry the same time as this test's start, so time alone cannot
    // separate them. Their number is remembered and that many events are skipped at the end.
    const size_t earlier = usage_events::since(http, since).size();
    enter();
    ASSERT_TRUE(ui::drive::tapAlertButton("Zvell发布(已购买)"));
    settle();
    ASSERT_TRUE(tapRow("收银员"));
    settle();
    auto* fast = dynamic_cast<JobPublishInterviewViewController*>(presentedTop());
    ASSERT_NE(fast, nullptr) << outcome();
    // The second row was tapped, so the form must carry the second vacancy's id, and the 4 orders
    // set above must arrive as its remaining count.
    EXPECT_EQ(fast->selItemData->jobid.value_or(""), "60000002");
    EXPECT_EQ(fast->lastCount, 4);
    // The outer presented controller is the navigation container, while the form itself is the top
    // screen inside it. The quick form further down uses a different container type.
    EXPECT_EQ(rootNav->presentedViewController()->typeName(), "NavigationController");
    EXPECT_TRUE(mgr().isPresenting);
    // Cancelling the form does not close it directly: an action sheet asks first, and its first
    // row is the one that leaves.
    ASSERT_TRUE(ui::drive::tap(*ui::drive::findByText(*window, "取消")));
    settle();
    auto* sheet = ui::drive::find<IMActionSheet>(*window);
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->buttonTitleAtIndex(0), mgrString("job_edit_exit"));
    ASSERT_TRUE(ui::drive::selectRow(*sheet->tableView, {0, 0}));
    settle();
    EXPECT_EQ(presentedTop(), nullptr);

    enter();
    ASSERT_TRUE(ui::drive::tapAlertButton("普通发布(免费)"));
    settle();
    ASSERT_TRUE(tapRow("餐厅服务员"));
    settle();
    auto* quick = dynamic_cast<JobQuickPublishViewController*>(presentedTop());
    ASSERT_NE(quick, nullptr) << outcome();
    // The list row hands its position on to the quick form, so the title and the salary text are
    // those given to the peer when the vacancy was added.
    EXPECT_EQ(quick->jobData.value("jobtitle", ""), "餐厅服务员");
    EXPECT_EQ(quick->jobData.value("sal", ""), "2000-3000元");
    EXPECT_EQ(rootNav->presentedViewController()->typeName(), "IMNavigationController");
    // The form is closed in code here, so no cancel event of its own enters the list of names
    // checked below.
    rootNav->dismissViewController(false);
    settle();
    IMUIUtility::closeAllPopAlert();  // the form's hint: this peer has no last publication

    publish->setCanPublish(false, "今日发布已达上限");
    enter();
    // With permission withdrawn and 4 orders left, the alert drops the ordinary choice and keeps
    // fast hire beside cancel.
    ASSERT_EQ(outcome(), "alert 今日发布已达上限| [取消,Zvell发布]");
    ASSERT_TRUE(ui::drive::tapAlertButton("取消"));
    settle();
    EXPECT_EQ(outcome(), "nothing");

    // Waiting reports must be sent before they are read, or the last events would be missing from
    // the comparison.
    settleUsageReports();
    std::vector<std::string> names;
    const auto events = usage_events::since(http, since);
    for (size_t i = earlier; i < events.size(); ++i) {
        const std::string name = events[i].value("k", "");
        // Other usage events are mixed in with these, so only names with this prefix are kept, and
        // the list's click event is left out.
        if (name.rfind("tjob_zvfb_", 0) == 0 && name != "tjob_zvfb_zwlb_click") names.push_back(name);
    }
    // The names follow the three entries in order: choice alert, fast hire and the form's cancel;
    // choice alert and ordinary publishing; then the fast-hire alert and its cancel.
    EXPECT_EQ(names, (std::vector<std::string>{"tjob_zvfb_choice_alert", "tjob_zvfb_choice_zv", "tjob_zvfb_fb_qx_click",
                                               "tjob_zvfb_choice_alert", "tjob_zvfb_choice_pt", "tjob_zvfb_zv_alert", "tjob_zvfb_alert_qx_click"}));
}

// The normal form's defaults: the unsent draft wins; else the last publication's, welfare items
// joined by ", "; else none.
TEST_F(ManagerTest, DefaultDataPrefersTheDraftThenTheLastPublication) {
    EXPECT_TRUE(mgr().draftsDataForDefault().is_null());
    auto drafts = JobPrivateDBManager::create()->jobDraftsProxy();
    // Type 0 is the last publication and type 1, stored further down, the unsent draft. The bars
    // of the stored welfare text become commas here: three items joined by bars come back as three
    // items joined by a comma and a space.
    drafts->insert_DraftsData(fd::Value{{"type", 0}, {"welfarestring", "包吃|包住|交通补助"}, {"contactperson", "张经理"}});
    auto defaults = mgr().draftsDataForDefault();
    EXPECT_EQ(defaults.value("welfarestring", ""), "包吃, 包住, 交通补助");
    EXPECT_EQ(defaults.value("contactperson", ""), "张经理");
    // The result is also kept in the manager, so the returned value and the stored one must agree.
    EXPECT_EQ(mgr().draftsData, defaults);

    drafts->insert_DraftsData(fd::Value{{"type", 1}, {"welfarestring", "包吃|包住"}, {"title", "店长"}});
    auto draft = mgr().draftsDataForDefault();
    // The publication is still stored, yet the draft is returned, and its welfare text keeps the
    // bar between the items.
    EXPECT_EQ(draft.value("welfarestring", ""), "包吃|包住");
    EXPECT_EQ(draft.value("title", ""), "店长");
}

// Closing all dialogs takes the publishing screen away: over a tab's root it dismisses what is
// presented; from a pushed screen it pops that screen instead.
TEST_F(ManagerTest, CloseAllDialogsDismissesOverARootAndPopsAPushedScreen) {
    fd::NotificationCenter::defaultCenter().post("im_dialog_close");  // no screen yet: nothing
    mgr().showBatchPublishViewController(root);
    settle();
    ASSERT_NE(dynamic_cast<JobBatchShopViewController*>(presentedTop()), nullptr);
    EXPECT_TRUE(mgr().isPresenting);
    fd::NotificationCenter::defaultCenter().post("im_dialog_close");
    settle();
    EXPECT_EQ(rootNav->presentedViewController(), nullptr);
    // A stack of one means the root itself was not popped when the presented flow was dismissed.
    EXPECT_EQ(rootNav->viewControllers().size(), 1u);

    // The stack now holds the root and the pushed screen, so a count of one after the notice
    // proves that the pushed screen was popped.
    auto pushed = showPushed();
    mgr().showBatchPublishViewController(pushed);
    settle();
    ASSERT_NE(presentedTop(), nullptr);
    fd::NotificationCenter::defaultCenter().post("im_dialog_close");
    settle();
    EXPECT_EQ(rootNav->viewControllers().size(), 1u);
    // Only the pushed screen went: the flow presented over the stack is still up.
    EXPECT_NE(rootNav->presentedViewController(), nullptr);
}

// The batch flow's root and the quick form are presented with a cancel that closes them.
TEST_F(ManagerTest, BatchFlowOpensOverTheScreenWithoutACheck) {
    JobPublishEntry::showBatchPublishViewController(root);
    settle();
    auto* shop = dynamic_cast<JobBatchShopViewController*>(presentedTop());
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->title(), "选择店铺类型");
    // The batch flow goes straight to its screen, so the permission check must not appear among
    // the requests.
    EXPECT_TRUE(requestsTo(peer::PublishService::kCanPublishPath).empty());
    ASSERT_TRUE(ui::drive::tap(*ui::drive::findByText(*window, "取消")));
    settle();
    EXPECT_EQ(rootNav->presentedViewController(), nullptr);
    JobPublishEntry::showBatchPublishViewController(nullptr);
    settle();
    EXPECT_EQ(rootNav->presentedViewController(), nullptr);

    // The template check through the entry: one checker, kept.
    JobPublishEntry::publishTemplateVersion();
    // The checker is kept by the manager. Comparing the pointers after a second call shows that it
    // is reused and not created anew.
    const auto checker = mgr().dataTemplateVersion;
    ASSERT_NE(checker, nullptr);
    JobPublishEntry::publishTemplateVersion();
    EXPECT_EQ(mgr().dataTemplateVersion, checker);
    EXPECT_TRUE(JobPublishEntry::calls().empty());
}

// The row template: twelve rows, type i at index i, titled and prompted from the string table.
TEST_F(ManagerTest, RowTemplateHasTwelveRowsByType) {
    const auto& rows = mgr().jobBaseListData;
    ASSERT_EQ(rows.size(), 12u);
    for (size_t i = 0; i < rows.size(); ++i) {
        // A row's type doubles as its index and as the number in its keys: row 3 has type 3 and
        // takes its texts from job_publish_title_3 and job_publish_promp_3.
        EXPECT_EQ(rows[i]->type, int64_t(i));
        EXPECT_EQ(rows[i]->title.value_or(""), mgrString(("job_publish_title_" + std::to_string(i)).c_str()));
        EXPECT_EQ(rows[i]->prompt.value_or(""), mgrString(("job_publish_promp_" + std::to_string(i)).c_str()));
        // If a missing string came back as its own key, the comparisons above would still hold, so
        // the title must also differ from the key.
        EXPECT_NE(rows[i]->title.value_or(""), "job_publish_title_" + std::to_string(i));
    }
}
