/*
 * Drives the quick publish form from a picked job to the publish request, with a local HTTP peer
 * giving the answers. The last vacancy is set on the peer first, because the form asks for it on
 * opening and fills its rows from it and the job. `open` has to come before the helpers that use
 * `screen`. Tests then change rows through the callbacks the choosers would use, tap publish, and
 * read the recorded request, the usage events, the publish manager and the stored defaults.
 */
#include "EditFixture.h"

#include "account/binding/JobMonkeyKingManager.h"
#include "net/location/IMPubDictionaryModels.h"
#include "foundation/NotificationCenter.h"
#include "peers/http/publishing/BatchPublishService.h"
#include "posting/screens/IMPubChooseWorkPlaceViewController.h"
#include "publishing/batch/JobPublishProxy.h"
#include "publishing/quick/JobQuickPublishModel.h"
#include "publishing/quick/JobQuickPublishViewController.h"
#include "hub/support/UserValues.h"
#include "render/Renderer.h"
#include "storage/managers/JobPrivateDBManager.h"
#include "storage/models/IMPubAddressDataModel.h"
#include "storage/tables/job/JobDBDraftsProxy.h"
#include "ui/Button.h"
#include "ui/TableView.h"

#include <set>

#include "tests/net/UsageEventReading.h"

namespace {
// Welfare ids and names are two lists joined by "|" that match by position: 1 is "包吃" and 3 is
// "五险". City "1" is what the device's city is compared with when publishing.
nlohmann::ordered_json quickLastVacancy() {
    return {{"infoid", "7001"},       {"title", "餐厅服务员"},  {"salid", "2"},         {"welfareid", "1|3"},
            {"welfarestring", "包吃|五险"}, {"cityid", "1"},         {"cityname", "北京"},  {"localid", "12"},
            {"address", "北京市朝阳区建国路88号"}, {"addressid", "77"}, {"latitude", "39.9"}, {"longitude", "116.4"}};
}

// The salary text has no month unit here; the form adds it, so "2000-3000元" is shown as
// "2000-3000元/月".
fd::Value quickPickedJob() {
    return {{"jobid", "7001"}, {"jobtitle", "餐厅服务员"}, {"jobinfo", "负责点餐"}, {"salid", "2"},
            {"sal", "2000-3000元"}, {"isSelect", false}};
}

// The text is handed over as given, so callers include the month unit themselves, as the salary
// chooser's answer does.
std::shared_ptr<IMPubSalaryLevelsDataModel> quickSalary(const std::string& id, const std::string& text) {
    auto level = std::make_shared<IMPubSalaryLevelsDataModel>();
    level->salid = id;
    level->salstring = text;
    return level;
}

// An empty list gives an empty vector, which the form receives as a choice with nothing ticked.
std::vector<std::shared_ptr<IMPubWelfareDataModel>> quickWelfare(std::vector<std::pair<int64_t, std::string>> tags) {
    std::vector<std::shared_ptr<IMPubWelfareDataModel>> out;
    for (auto& [id, name] : tags) {
        auto tag = std::make_shared<IMPubWelfareDataModel>();
        tag->welfareid = id;
        tag->welfarestring = name;
        out.push_back(tag);
    }
    return out;
}
}  // namespace

class QuickPublishTest : public EditTest {
protected:
    // The base fixture goes first because the batch service is built on its `publish` and
    // installed into its `http`. The start time is taken last and keeps earlier usage events out
    // of `events`.
    void SetUp() override {
        EditTest::SetUp();
        setVacancies({quickLastVacancy()});
        batch = std::make_unique<peer::BatchPublishService>(*publish);
        batch->install(http);
        since_ = fd::clock().now();
    }

    // The quick form for the picked job, presented over the root in a navigation controller
    // of its own, with the device located in CITY (none: not located).
    std::shared_ptr<JobQuickPublishViewController> open(std::optional<std::string> city = std::string("1"),
                                                        const fd::Value& job = quickPickedJob()) {
        showRoot();
        // The publish manager is shared between tests, so it is given the top controller of the
        // root just shown, in place of one left from before.
        JobPublishMgr::sharePublishManager().currentController = rootNav->topViewController()->shared_from_this();
        screen = JobQuickPublishViewController::initWithData(job);
        rootNav->presentViewController(std::make_shared<IMNavigationController>(screen), false);
        settle();
        // Set after the form has settled, so this address is the one in force when publish is
        // tapped.
        auto located = std::make_shared<IMPubAddressDataModel>();
        located->cityId = city;
        screen->locationAddressModel = located;
        return screen;
    }
    // A failed `ASSERT` in a helper returns from the helper alone; the calling test goes on.
    void tapPublish() {
        ASSERT_TRUE(ui::drive::tap(*screen->submitBtn));
        settle();
    }
    // Requests add up until `clearRequests`, so a second publish in the same test is found at
    // index 1.
    std::vector<peer::HttpExchange> publishes() { return requestsTo(JobPublishProxy::kPath); }
    // FIELD of each usage event NAME this test recorded, uploaded or waiting, in order.
    std::vector<std::string> events(const std::string& name, const std::string& field) {
        // Reports are settled first, so that events of the last tap are among those read.
        settleUsageReports();
        // A batch still being uploaded is also among the waiting lines: each record counts once.
        std::set<std::string> seen;
        std::vector<std::string> out;
        // The whole record serves as the key, so two lines are one event when all their fields
        // agree. An event without FIELD still counts and gives "".
        for (const auto& event : usage_events::since(http, since_))
            if (event.value("k", "") == name && seen.insert(event.dump()).second) out.push_back(event.value(field, ""));
        return out;
    }
    // The row pointer is used unchecked, so the index must be within `listData`.
    JobQuickPublishModel& row(size_t index) { return *screen->rowAt(index); }

    std::unique_ptr<peer::BatchPublishService> batch;
    std::shared_ptr<JobQuickPublishViewController> screen;
    double since_ = 0;
};

TEST_F(QuickPublishTest, TheFormShowsThePickedJobAndTheLastWelfare) {
    open();
    ui::Renderer::saveScreenshotIfRequested(*window, "quick-publish-form");
    EXPECT_EQ(requestsTo(peer::JobEditService::kLastPublishPath).size(), 1u);
    ASSERT_EQ(screen->listData.size(), 4u);
    EXPECT_FALSE(screen->listView->isHidden());
    EXPECT_FALSE(screen->submitBtn->isHidden());
    // Each row adds 43 to a fixed 40: four rows make 212, and the button starts at 272.
    EXPECT_EQ(screen->listView->frame().height(), 43 * 4 + 40);
    EXPECT_EQ(screen->submitBtn->frame().y(), 43 * 4 + 100);
    EXPECT_EQ(row(0).item, "餐厅服务员");
    EXPECT_TRUE(row(0).isNotChanged);
    EXPECT_EQ(row(1).item, "2000-3000元/月");
    EXPECT_EQ(row(1).itemid, "2");
    EXPECT_EQ(row(2).item, "包吃, 五险");
    EXPECT_EQ(row(2).itemid, "1|3");
    EXPECT_EQ(row(3).type, JobQuickPublishModel::kSummary);
    EXPECT_EQ(row(3).item, "负责点餐");
}

// Change marks of one publish tap, and what the request carried.
TEST_F(QuickPublishTest, ChangeMarksFollowWhatTheUserChanged) {
    struct Case {
        const char* name;
        bool lastHasWelfare;
        std::optional<std::string> salary;
        // An optional left empty means the user does not touch that row. The expected marks are 1
        // for salary, 2 for description and 3 for welfare, joined by "|".
        std::optional<std::vector<std::pair<int64_t, std::string>>> welfare;
        std::optional<std::string> summary;
        const char* marks;
    };
    const Case cases[] = {
        {"nothing changed", true, {}, {}, {}, ""},
        {"salary and welfare", true, "5", std::vector<std::pair<int64_t, std::string>>{{4, "包住"}}, {}, "1|3"},
        {"description only", true, {}, {}, "负责点餐\n微笑服务", "2"},
        {"no last welfare", false, {}, {}, {}, "3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto last = quickLastVacancy();
        if (!c.lastHasWelfare) {
            last.erase("welfareid");
            last.erase("welfarestring");
        }
        setVacancies({last});
        // Clears the requests of the previous case, so that exactly one publish is expected below.
        http.clearRequests();
        open();
        // The form tells the answers apart by this code: 201 brings a salary level, 202 a list of
        // welfare tags.
        if (c.salary) screen->selectedFinishWithType(quickSalary(*c.salary, "5000-8000元/月"), 201);
        if (c.welfare) screen->selectedFinishWithType(quickWelfare(*c.welfare), 202);
        if (c.summary) screen->jobQuickPublishWithSummay(*c.summary);
        tapPublish();
        auto marks = events("tjob_jjfb_fab_click", "change");
        ASSERT_FALSE(marks.empty());
        // Events of earlier cases are still in the list, as the start time is set once per test,
        // so the newest one is checked.
        EXPECT_EQ(marks.back(), c.marks);
        auto sent = publishes();
        ASSERT_EQ(sent.size(), 1u);
        auto fields = form(sent[0]);
        EXPECT_EQ(fields["check"], "0");
        EXPECT_EQ(fields["PostSourceID"], "29000014");
        EXPECT_EQ(fields["source"], "0");
        // A new choice wins over the last vacancy's ids, and with neither the field is sent empty:
        // "4", "1|3" or "".
        EXPECT_EQ(fields["welfareid"], c.welfare ? "4" : c.lastHasWelfare ? "1|3" : "");
        EXPECT_EQ(fields["cityid"], "1");
        EXPECT_EQ(fields["addressid"], "77");
        // `jobs` is a JSON array sent as text inside a form field. Salary and description belong
        // to the job in it, while welfare and address are fields of the request itself.
        auto jobs = fd::parseJson(fields["jobs"]);
        ASSERT_TRUE(jobs && jobs->is_array() && jobs->size() == 1u);
        EXPECT_EQ((*jobs)[0].value("jobid", ""), "7001");
        EXPECT_EQ((*jobs)[0].value("salid", ""), c.salary.value_or("2"));
        EXPECT_EQ((*jobs)[0].value("jobinfo", ""), c.summary.value_or("负责点餐"));
        // The form is closed and given time to settle, so the next case opens a new one over the
        // bare root.
        rootNav->dismissViewController(false);
        settle(2.5);
    }
}

TEST_F(QuickPublishTest, AnEmptyWelfareChoiceReturnsToThePlaceholder) {
    open();
    // Choosing nothing is an answer too: it removes the last vacancy's welfare instead of keeping
    // it, and publishing still goes ahead.
    screen->selectedFinishWithType(quickWelfare({}), 202);
    EXPECT_EQ(row(2).item, text("job_publish_promp_2"));
    EXPECT_EQ(row(2).itemid, "");
    tapPublish();
    auto sent = publishes();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(form(sent[0])["welfareid"], "");
    const auto& shop = IMMemMgr::sharedInstance().batchShopInfo;
    // The fallback "?" tells a missing key from one that is present and empty.
    EXPECT_EQ(shop.value("welfarestring", "?"), "");
    EXPECT_EQ(shop.value("welfareid", "?"), "");
}

TEST_F(QuickPublishTest, TheCityQuestionInsertsTheWorkPlaceRowOnYes) {
    // The device is in city "2" and the last vacancy in "1", and this difference raises the
    // question.
    open("2");
    tapPublish();
    ASSERT_TRUE(ui::drive::tapAlertButton(text("job_publish_alert_no")));
    settle();
    EXPECT_EQ(publishes().size(), 1u) << "no sends at once";
    settle(2.5);

    tapPublish();
    ASSERT_TRUE(ui::drive::tapAlertButton(text("job_publish_alert_yes"))) << "asked again until answered yes";
    settle();
    // Yes sends nothing yet: the count is still the one request from the earlier no.
    EXPECT_EQ(publishes().size(), 1u);
    ASSERT_EQ(screen->listData.size(), 5u);
    EXPECT_EQ(row(3).type, JobQuickPublishModel::kWorkPlace);
    EXPECT_EQ(row(3).item, "北京市朝阳区建国路88号");
    EXPECT_EQ(row(4).type, JobQuickPublishModel::kSummary);
    // The new row goes in before the description, which moves from index 3 to 4. The form keeps
    // that index and has to move it along, or a new description would land in the wrong row.
    EXPECT_EQ(screen->summayIndex, 4);
    EXPECT_EQ(screen->listView->frame().height(), 43 * 5 + 40);
    auto* chooser = dynamic_cast<IMPubChooseWorkPlaceViewController*>(screen->navigationController()->topViewController());
    ASSERT_NE(chooser, nullptr);
    // The chooser opens on the last vacancy's address and coordinates, so the user starts from the
    // known place.
    ASSERT_TRUE(chooser->curAddressModel);
    EXPECT_EQ(chooser->curAddressModel->detailAddress, "北京市朝阳区建国路88号");
    EXPECT_DOUBLE_EQ(chooser->curAddressModel->curCoordinate.latitude, 39.9);

    auto place = std::make_shared<IMPubAddressDataModel>();
    place->cityId = "2";
    place->cityName = "上海";
    place->areaId = "21";
    place->detailAddress = "上海市浦东新区世纪大道1号";
    place->curCoordinate = {31.2, 121.5};
    screen->finishWorkPlaceWithDetailModel(place);
    // The push of the chooser has to finish before it is popped again.
    settled::untilSettled(*screen->navigationController());
    screen->navigationController()->popViewController(false);
    settle();
    ui::Renderer::saveScreenshotIfRequested(*window, "quick-publish-form-work-place");
    EXPECT_EQ(row(3).item, "上海市浦东新区世纪大道1号");

    screen->jobQuickPublishWithSummay("新的描述");
    EXPECT_EQ(row(4).item, "新的描述");
    tapPublish();
    EXPECT_EQ(ui::drive::findByText(*window, text("job_publish_alert_title")), nullptr) << "not asked once agreed";
    auto sent = publishes();
    ASSERT_EQ(sent.size(), 2u);
    auto fields = form(sent[1]);
    EXPECT_EQ(fields["cityid"], "2");
    EXPECT_EQ(fields["localid"], "21");
    EXPECT_EQ(fields["address"], "上海市浦东新区世纪大道1号");
    // City, area and address come from the chosen place, but the address id is still the last
    // vacancy's, as the place brought none.
    EXPECT_EQ(fields["addressid"], "77");
    // The new description gives the mark 2; a changed work place adds none.
    EXPECT_EQ(events("tjob_jjfb_fab_click", "change").back(), "2");
}

TEST_F(QuickPublishTest, AnAgreedWorkPlaceWithoutAddressStopsWithTheHint) {
    auto last = quickLastVacancy();
    // Without an address the inserted row has no text, and going back from the chooser without a
    // choice leaves it so.
    last.erase("address");
    setVacancies({last});
    open("2");
    tapPublish();
    ASSERT_TRUE(ui::drive::tapAlertButton(text("job_publish_alert_yes")));
    settle();
    settled::untilSettled(*screen->navigationController());
    screen->navigationController()->popViewController(false);
    settle();
    EXPECT_EQ(row(3).item, "");
    tapPublish();
    EXPECT_NE(ui::drive::findByText(*window, text("job_quick_address_error")), nullptr);
    // Having agreed to a work place, the user must give one: the tap ends in the hint and no
    // request is made.
    EXPECT_TRUE(publishes().empty());
}

// A job the list gave without a salary id or a description is not sent until the form has them.
TEST_F(QuickPublishTest, AJobWithoutSalaryOrDescriptionWaitsForThem) {
    fd::Value job = quickPickedJob();
    job.erase("salid");
    job.erase("sal");
    job.erase("jobinfo");
    // No located city keeps the city question out of the way, so the two missing values are all
    // that stops the publish.
    open(std::nullopt, job);
    tapPublish();
    EXPECT_NE(ui::drive::findByText(*window, text("job_publish_promp_1")), nullptr);
    // Removes the first hint before the next tap. Salary is checked before the description, so the
    // second hint appears once a salary is chosen.
    IMUIUtility::resetForTesting();
    screen->selectedFinishWithType(quickSalary("3", "3000-5000元/月"), 201);
    tapPublish();
    EXPECT_NE(ui::drive::findByText(*window, text("job_publish_promp_3")), nullptr);
    EXPECT_TRUE(publishes().empty());
    IMUIUtility::resetForTesting();
    screen->jobQuickPublishWithSummay("负责收银");
    tapPublish();
    ASSERT_EQ(publishes().size(), 1u);
    auto jobs = fd::parseJson(form(publishes().front())["jobs"]);
    ASSERT_TRUE(jobs && jobs->is_array() && jobs->size() == 1u);
    EXPECT_EQ((*jobs)[0].value("salid", ""), "3");
    EXPECT_EQ((*jobs)[0].value("jobinfo", ""), "负责收银");
}

TEST_F(QuickPublishTest, NoLocatedCityPublishesWithoutAsking) {
    // A missing city does not count as a different one, unlike the city "2" used above.
    open(std::nullopt);
    tapPublish();
    EXPECT_EQ(publishes().size(), 1u);
}

// Success: blanks leave the job id, the defaults take the welfare, the manager's flags follow.
TEST_F(QuickPublishTest, SuccessOpensThePreferListAndUpdatesTheDefaults) {
    auto drafts = JobPrivateDBManager::create()->jobDraftsProxy();
    // A default draft, type 0, with old welfare and a contact. The contact is there to show that
    // the update replaces the welfare and keeps the rest.
    ASSERT_TRUE(drafts->insert_DraftsData(fd::Value{{"type", 0}, {"contact", "王经理"}, {"welfareid", "9"},
                                                    {"welfarestring", "旧福利"}}));
    // Queued before the tap, to be the answer to it. " 70 01 " has to become "7001", "0" the
    // manager's flag, and "80" the stored percentage.
    http.enqueue("POST", JobPublishProxy::kPath,
                 peer::HttpReply::json(
                     R"({"resultcode":0,"result":{"Jobid":" 70 01 ","companyper":"0","companypercent":"80"}})"));
    int posted = 0;
    auto token = fd::NotificationCenter::defaultCenter().observe(
        JobQuickPublishViewController::kSuccessNotification, nullptr, [&](const fd::Notification&) { ++posted; });
    // The count is compared with one taken beforehand, so just the events of this publish matter.
    const size_t successesBefore = events("tjob_jjfb_success", "k").size();
    open();
    screen->selectedFinishWithType(quickWelfare({{4, "包住"}, {6, "双休"}}), 202);
    tapPublish();
    auto& manager = JobPublishMgr::sharePublishManager();
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(manager.jobid, "7001");
    EXPECT_EQ(manager.fromType(), 102);
    EXPECT_EQ(manager.companyPercentFlag, 0);
    EXPECT_EQ(storedUserValue("Job_CompanyInfo_per"), "80");
    EXPECT_EQ(events("tjob_jjfb_success", "k").size(), successesBefore + 1);
    auto defaults = drafts->getDataWithType(0);
    ASSERT_EQ(defaults.size(), 1u);
    // Ids are joined by "|" and names by ", ", both in the order of the choice.
    EXPECT_EQ(defaults[0].value("welfareid", ""), "4|6");
    EXPECT_EQ(defaults[0].value("welfarestring", ""), "包住, 双休");
    EXPECT_EQ(defaults[0].value("contact", ""), "王经理");
}

TEST_F(QuickPublishTest, SuccessWithoutJobIdClosesTheFormForTheSuccessPage) {
    // This success carries no `result`, so there is no job id: the flag becomes 1 and the success
    // page is presented. The defaults are updated where a draft exists, and none is created here.
    http.enqueue("POST", JobPublishProxy::kPath, peer::HttpReply::json(R"({"resultcode":0})"));
    open();
    tapPublish();
    settle(1);
    EXPECT_EQ(JobPublishMgr::sharePublishManager().companyPercentFlag, 1);
    ASSERT_NE(presentedTop(), nullptr);
    EXPECT_EQ(presentedTop()->typeName(), "JobPubSucceedViewController");
    EXPECT_TRUE(JobPrivateDBManager::create()->jobDraftsProxy()->getDataWithType(0).empty()) << "no draft made";
}

TEST_F(QuickPublishTest, RefusalsGoToThePhoneBindingOrShowTheMessage) {
    const size_t failuresBefore = events("tjob_fa_failed", "from").size();
    // A refusal carrying `gokucode` 1 leads to phone binding and is not counted as a failure.
    batch->setRefusal({{"gokucode", 1}}, "请绑定手机");
    open();
    tapPublish();
    ASSERT_TRUE(screen->jobMonkeyManager);
    EXPECT_EQ(events("tjob_fa_failed", "from").size(), failuresBefore);
    // Confirming the phone sends the publish again, now with the phone and its code added.
    screen->monkeyKingConfirmPressedWithDict(fd::Value{{"phone", "13900000000"}, {"code", "1234"}});
    settle();
    auto sent = publishes();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(form(sent[1])["phone"], "13900000000");
    EXPECT_EQ(form(sent[1])["code"], "1234");
    settle(2.5);

    // Without `gokucode` the refusal is final for this tap: its message is shown and one failure
    // event is recorded.
    http.enqueue("POST", JobPublishProxy::kPath,
                 peer::HttpReply::json(R"({"resultcode":1,"resultmsg":"职位重复"})"));
    tapPublish();
    EXPECT_NE(ui::drive::findByText(*window, "职位重复"), nullptr);
    EXPECT_EQ(events("tjob_fa_failed", "from").size(), failuresBefore + 1);
    EXPECT_EQ(screen->listData.size(), 4u) << "the form stays filled";
}

// Without the last publish information the form stays empty with its cancel, and asks again.
TEST_F(QuickPublishTest, AMissingLastPublicationLeavesAnEmptyFormThatAsksAgain) {
    const size_t exitsBefore = events("tjob_jjfb_tuic_click", "k").size();
    setVacancies({});
    open();
    EXPECT_TRUE(screen->listData.empty());
    EXPECT_TRUE(screen->listView->isHidden());
    EXPECT_TRUE(screen->submitBtn->isHidden());
    EXPECT_FALSE(IMUIUtility::loadingView() && !IMUIUtility::loadingView()->isHidden()) << "the loading view went";
    EXPECT_NE(ui::drive::findByText(*window, text("job_quick_info_fail")), nullptr);
    settle(2.5);

    setVacancies({quickLastVacancy()});
    // Covering the form with another controller and going back makes it appear again, and this is
    // what starts the second request.
    screen->navigationController()->pushViewController(std::make_shared<IMBaseViewController>(), false);
    settle();
    screen->navigationController()->popViewController(false);
    settle();
    EXPECT_EQ(requestsTo(peer::JobEditService::kLastPublishPath).size(), 2u);
    EXPECT_EQ(screen->listData.size(), 4u);

    screen->cancelClickHandler();
    settle();
    // Button 0 of the cancel sheet confirms leaving: the form is dismissed and the exit event
    // recorded. The sheet must be showing, as the result of the search is used unchecked.
    screen->actionSheetClickedButtonAtIndex(*ui::drive::find<IMActionSheet>(*window), 0);
    settle();
    EXPECT_EQ(rootNav->presentedViewController(), nullptr);
    EXPECT_EQ(events("tjob_jjfb_tuic_click", "k").size(), exitsBefore + 1);
}
