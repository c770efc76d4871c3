#include "PublishFixture.h"

#include "net/location/JobLocationMgr.h"
#include "foundation/Bundle.h"
#include "foundation/TimeoutFactor.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Text.h"
#include "peers/http/publishing/BatchPublishService.h"
#include "peers/http/publishing/PostingReplies.h"
#include "publishing/batch/JobBatchJobListTableViewCell.h"
#include "publishing/batch/JobBatchJobSummaryViewController.h"
#include "publishing/batch/JobBatchJobsViewController.h"
#include "publishing/batch/JobBatchModel.h"
#include "publishing/choosers/JobSalaryViewController.h"
#include "render/Renderer.h"
#include "tests/net/UsageEventReading.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/PickerView.h"
#include "base/screen/ColorAdditions.h"
#include "ui/TextView.h"
#include "widgets/popup/IMPopupView.h"

#include "tests/support/PairValue.h"
#include "tests/support/SettledStack.h"

#include <chrono>
#include <thread>

namespace {

std::string batchListText(const char* key) { return fd::Bundle::main().localizedString(key); }

// Hears what the summary editor hands back.
class BatchListSummaryRecorder : public JobBatchSummaryDelegate {
public:
    void jobBatchSummaryWithDataIndexPath(const std::string& summary, ui::IndexPath indexPath) override {
        summaries.push_back(summary);
        paths.push_back(indexPath);
    }
    std::vector<std::string> summaries;
    std::vector<ui::IndexPath> paths;
};

class BatchJobListTest : public PublishTest {
protected:
    void SetUp() override {
        PublishTest::SetUp();
        batch = std::make_unique<peer::BatchPublishService>(*publish);
        batch->install(http);
        peer::installPostingReplies(http);
        showRoot();
    }

    // The list for a shop type pushed onto the flow, as the shop-type screen does; settled.
    std::shared_ptr<JobBatchJobsViewController> openList(const std::string& typeId) {
        list = JobBatchJobsViewController::initWithTypeId(typeId);
        rootNav->pushViewController(list, false);
        settle();
        return list;
    }
    static void locationStatus(const char* status) {
        fd::NotificationCenter::defaultCenter().post(JobLocationMgr::kNotificationName, nullptr,
                                                     fd::Value{{"status", status}});
    }
    // The list for type 2 (four vacancies, the first two checked), loaded.
    void openLoadedList() {
        openList("2");
        locationStatus("1");
        settle();
        ASSERT_TRUE(list->listData);
        ASSERT_EQ(list->listData->size(), 4u);
    }
    size_t listRequests() const { return requestsTo(peer::BatchPublishService::kJobListPath).size(); }
    std::vector<bool> checks() const {
        std::vector<bool> states;
        for (const auto& record : *list->listData) states.push_back(record->isSelected);
        return states;
    }
    JobBatchJobListTableViewCell* rowCell(int row) const {
        return dynamic_cast<JobBatchJobListTableViewCell*>(list->listView->cellForRowAtIndexPath({0, row}));
    }
    bool loadingShown() const { return IMUIUtility::loadingView() && !IMUIUtility::loadingView()->isHidden(); }
    static std::string hint() { return IMUIUtility::hintView() ? IMUIUtility::hintView()->detailsLabelText() : ""; }
    std::vector<fd::Value> listEvents(double since) const {
        settleUsageReports();
        std::vector<fd::Value> events;
        for (const auto& event : usage_events::since(http, since))
            if (event.value("k", "").rfind("tjob_plfb_", 0) == 0) events.push_back(event);
        return events;
    }

    std::unique_ptr<peer::BatchPublishService> batch;
    std::shared_ptr<JobBatchJobsViewController> list;
};

}  // namespace

// The list goes once a location attempt ends (status 1 or 2), with the type and "0"; every
// vacancy starts "面议" whatever the reply says, checked as the reply's isSelect says. A status
// while the request is out, or after the list came, asks nothing more.
TEST_F(BatchJobListTest, AsksOnceAfterTheLocationAndShowsEveryVacancyNegotiable) {
    openList("2");
    EXPECT_TRUE(loadingShown());
    EXPECT_TRUE(list->listView->isHidden());
    locationStatus("3");
    locationStatus("5");
    settle();
    EXPECT_EQ(listRequests(), 0u);

    locationStatus("1");
    locationStatus("2");  // while the first is out
    settle();
    ASSERT_EQ(listRequests(), 1u);
    const auto sent = requestsTo(peer::BatchPublishService::kJobListPath).back().queryPairs();
    EXPECT_EQ(pairValue(sent, "type", "<absent>"), "2");
    EXPECT_EQ(pairValue(sent, "localid", "<absent>"), "0");

    ASSERT_TRUE(list->listData);
    ASSERT_EQ(list->listData->size(), 4u);
    EXPECT_EQ(list->listView->numberOfRowsInSection(0), 8);
    EXPECT_FALSE(list->listView->isHidden());
    EXPECT_FALSE(loadingShown());
    for (const auto& record : *list->listData) {
        EXPECT_EQ(record->sal, "面议");
        EXPECT_EQ(record->salid, "面议-面议");
    }
    EXPECT_EQ(checks(), (std::vector<bool>{true, true, false, false}));
    EXPECT_FALSE(list->checkAllBtn->isSelected());
    EXPECT_EQ(rowCell(0)->titleLabel->text(), "收银员");
    EXPECT_EQ(rowCell(0)->salaryLabel->text(), "面议");
    EXPECT_EQ(rowCell(1)->titleLabel->text(), "负责收银结算，核对每日账目。");
    EXPECT_FALSE(rowCell(1)->checkBtn);

    locationStatus("1");
    settle();
    EXPECT_EQ(listRequests(), 1u);
    EXPECT_EQ(list->listData->size(), 4u);
    ui::Renderer::saveScreenshotIfRequested(*window, "batch-job-list");
}

// No location status within 10 s: the list goes anyway; a late status then asks nothing.
TEST_F(BatchJobListTest, WithoutALocationTheListGoesAfterTenSeconds) {
    openList("2");  // settles 0.5 s
    ui::drive::advance(9.4);
    requestsAnswered();
    EXPECT_EQ(listRequests(), 0u);
    ui::drive::advance(0.2);
    settle();
    ASSERT_EQ(listRequests(), 1u);
    EXPECT_EQ(pairValue(requestsTo(peer::BatchPublishService::kJobListPath).back().queryPairs(), "localid", ""), "0");
    ASSERT_TRUE(list->listData);
    locationStatus("2");
    settle();
    EXPECT_EQ(listRequests(), 1u);
}

// A failed list hints, keeps the table hidden, and the next status 1 or 2 asks again; submitting
// then finds nothing checked. The loading view goes 10 s after a request that is never answered.
TEST_F(BatchJobListTest, AFailedListIsAskedAgainAndTheLoadingViewEndsAfterTenSeconds) {
    openList("11");  // the peer knows no such shop type
    locationStatus("1");
    settle();
    EXPECT_EQ(listRequests(), 1u);
    EXPECT_FALSE(list->listData);
    EXPECT_EQ(hint(), batchListText("job_batch_jobs_fail"));
    EXPECT_TRUE(list->listView->isHidden());
    EXPECT_FALSE(loadingShown());
    IMUIUtility::resetForTesting();  // the hint covers the bar
    ASSERT_TRUE(ui::drive::tap(*list->submitBtn));
    settle();
    EXPECT_EQ(hint(), batchListText("job_batch_jobs_error"));
    EXPECT_TRUE(requestsTo(peer::BatchPublishService::kPostCountPath).empty());

    ui::drive::advance(10);  // the first request's time for the loading view is spent
    list->typeId = "3";
    auto held = peer::HttpReply::json(R"({"resultcode":0,"resultmsg":"","result":[]})");
    held.hold = true;
    http.enqueue("GET", peer::BatchPublishService::kJobListPath, held);
    IMUIUtility::showLoading("");
    locationStatus("2");
    // The held request reaches the peer on the transport's thread.
    for (int i = 0; i < fd::scaledTimeout(1000) && listRequests() < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(listRequests(), 2u);
    ui::drive::advance(9.9);
    EXPECT_TRUE(loadingShown());
    ui::drive::advance(0.2);
    EXPECT_FALSE(loadingShown());
    EXPECT_FALSE(list->listData);
    http.releaseHeld();
    settle();
    EXPECT_TRUE(list->listData);
}

// A reply without a list answers nothing; 10 s after its request the next status 1 or 2 asks again.
TEST_F(BatchJobListTest, AReplyWithoutAListIsAskedAgainAfterTenSeconds) {
    openList("2");
    http.enqueue("GET", peer::BatchPublishService::kJobListPath,
                 peer::HttpReply::json(R"({"resultcode":0,"resultmsg":""})"));
    locationStatus("1");
    settle();
    ASSERT_EQ(listRequests(), 1u);
    EXPECT_FALSE(list->listData);
    locationStatus("1");
    settle();
    EXPECT_EQ(listRequests(), 1u);
    ui::drive::advance(10);
    locationStatus("2");
    settle();
    EXPECT_EQ(listRequests(), 2u);
    ASSERT_TRUE(list->listData);
    EXPECT_EQ(list->listData->size(), 4u);
}

// Check boxes and check-all keep the records and the check-all button in step.
TEST_F(BatchJobListTest, CheckingOneByOneAndCheckAll) {
    openLoadedList();
    for (int row : {4, 6}) {
        ASSERT_TRUE(ui::drive::tap(*rowCell(row)->checkBtn));
        settle(0.1);
    }
    EXPECT_EQ(checks(), (std::vector<bool>{true, true, true, true}));
    EXPECT_TRUE(list->checkAllBtn->isSelected());
    EXPECT_EQ(rowCell(6)->salaryLabel->textColor(), ColorAdditions::imDarkGrayColor());

    ASSERT_TRUE(ui::drive::tap(*rowCell(2)->checkBtn));
    settle(0.1);
    EXPECT_EQ(checks(), (std::vector<bool>{true, false, true, true}));
    EXPECT_FALSE(list->checkAllBtn->isSelected());
    EXPECT_EQ(rowCell(2)->salaryLabel->textColor(), ColorAdditions::imLightGrayColor());

    ASSERT_TRUE(ui::drive::tap(*list->checkAllBtn));
    settle(0.1);
    EXPECT_EQ(checks(), (std::vector<bool>{true, true, true, true}));
    ASSERT_TRUE(ui::drive::tap(*list->checkAllBtn));
    settle(0.1);
    EXPECT_EQ(checks(), (std::vector<bool>{false, false, false, false}));
    EXPECT_FALSE(rowCell(0)->checkBtn->isSelected());
}

// An empty list shows no rows and a selected check-all button (all of none are checked).
TEST_F(BatchJobListTest, AnEmptyListIsAllChecked) {
    http.enqueue("GET", peer::BatchPublishService::kJobListPath,
                 peer::HttpReply::json(R"({"resultcode":0,"resultmsg":"","result":[]})"));
    openList("4");
    locationStatus("1");
    settle();
    ASSERT_TRUE(list->listData);
    EXPECT_EQ(list->listView->numberOfRowsInSection(0), 0);
    EXPECT_TRUE(list->checkAllBtn->isSelected());
}

// A summary from the editor and a salary from the chooser go to the vacancies tapped; the change
// event then says both.
TEST_F(BatchJobListTest, EditsReachTheTappedVacancy) {
    const double since = fd::clock().now();
    openLoadedList();

    ASSERT_TRUE(ui::drive::selectRow(*list->listView, {0, 3}));
    settle();
    auto* editor = dynamic_cast<JobBatchJobSummaryViewController*>(rootNav->topViewController());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->summayView->text(), "负责商品上架、陈列与补货。");
    editor->summayView->setText("");
    ui::drive::type(*editor->summayView, "整理货架\n按时补货");
    ASSERT_TRUE(ui::drive::tap(*editor->saveButton));
    settle();
    EXPECT_EQ(rootNav->topViewController(), list.get());
    EXPECT_EQ((*list->listData)[1]->jobinfo, "整理货架\n按时补货");
    EXPECT_EQ((*list->listData)[0]->jobinfo, "负责收银结算，核对每日账目。");

    ASSERT_TRUE(ui::drive::selectRow(*list->listView, {0, 4}));
    settle();
    ASSERT_TRUE(list->popView && list->popView->window());
    EXPECT_EQ(list->popView->titleLabel->text(), batchListText("job_salary_title"));
    auto pickers = ui::drive::findAll<ui::PickerView>(*list->popView);
    ASSERT_FALSE(pickers.empty());
    pickers.front()->spinToRow(2, 0);
    ASSERT_TRUE(ui::drive::tap(*list->popView->finishBtn));
    settle();
    EXPECT_EQ((*list->listData)[2]->salid, "4");
    EXPECT_EQ((*list->listData)[2]->sal, "3000-5000元/月");
    EXPECT_EQ((*list->listData)[0]->sal, "面议");
    EXPECT_TRUE(list->changeSal);
    EXPECT_TRUE(list->changeSummary);

    ASSERT_TRUE(ui::drive::tap(*list->submitBtn));
    settle();
    std::vector<std::string> changes;
    for (const auto& event : listEvents(since))
        if (event.value("k", "") == "tjob_plfb_xzzw_xiayb_change_click" && event.value("industry", "") == "2")
            changes.push_back(event.value("change", "<none>"));
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.back(), "1|2");
}

// The day's count is checked on submit: more checked than the count shows the alert with the
// count as sent; within it the checked vacancies are handed over with four keys each, in order.
TEST_F(BatchJobListTest, TheDaysCountLimitsTheHandOver) {
    batch->setPostCount(2);
    openLoadedList();
    ASSERT_TRUE(ui::drive::tap(*rowCell(4)->checkBtn));
    ASSERT_TRUE(ui::drive::tap(*list->submitBtn));
    settle();
    EXPECT_EQ(requestsTo(peer::BatchPublishService::kPostCountPath).size(), 1u);
    ASSERT_TRUE(IMUIUtility::currentAlert());
    EXPECT_TRUE(ui::drive::findByText(*window, "当天仅能发布2条职位，请重新选择职位。"));
    ASSERT_TRUE(ui::drive::tapAlertButton("确定"));
    settle();
    EXPECT_EQ(rootNav->topViewController(), list.get());

    ASSERT_TRUE(ui::drive::tap(*rowCell(0)->checkBtn));
    settle(0.1);
    const fd::Value handed = list->checkedPublishData();
    ASSERT_EQ(handed.size(), 2u);
    const fd::Value first{{"jobid", "70202"}, {"salid", "面议-面议"}, {"jobinfo", "负责商品上架、陈列与补货。"},
                          {"jobtitle", "理货员"}};
    EXPECT_EQ(handed[0], first);
    EXPECT_EQ(handed[1]["jobid"], "70203");
    EXPECT_EQ(handed[1].size(), 4u);
    ASSERT_TRUE(ui::drive::tap(*list->submitBtn));
    settle();
    EXPECT_FALSE(ui::drive::findByText(*window, "当天仅能发布2条职位，请重新选择职位。"));
    EXPECT_EQ(requestsTo(peer::BatchPublishService::kPostCountPath).size(), 2u);
}

// Type 0 is "other": its own title and the footer button to the normal form (entry code 103);
// the others have neither.
TEST_F(BatchJobListTest, OnlyTheOtherTypeOffersTheNormalForm) {
    openList("3");
    EXPECT_EQ(list->title(), batchListText("job_batch_jobs_title"));
    EXPECT_FALSE(list->listView->tableFooterView());
    rootNav->popViewController(false);
    settle();

    openList("0");
    EXPECT_EQ(list->title(), batchListText("job_batch_jobs_other_title"));
    ASSERT_TRUE(list->listView->tableFooterView());
    auto* button = ui::drive::findByText(*list->listView->tableFooterView(), batchListText("job_batch_other_position"));
    ASSERT_TRUE(button);
    locationStatus("1");
    settle();
    ASSERT_TRUE(ui::drive::tap(*button));
    settle();
    EXPECT_EQ(JobPublishMgr::sharePublishManager().fromType(), 103);
    ASSERT_TRUE(rootNav->topViewController());
    EXPECT_EQ(rootNav->topViewController()->typeName(), "JobNormalPublishViewController");
}

// "取消" asks in an action sheet; its exit button dismisses the whole flow, its cancel keeps it.
TEST_F(BatchJobListTest, CancelAsksThenDismissesTheFlow) {
    auto shop = std::make_shared<IMBaseViewController>();
    auto flow = std::make_shared<IMNavigationController>(shop);
    rootNav->presentViewController(flow, false);
    settle();
    list = JobBatchJobsViewController::initWithTypeId("2");
    flow->pushViewController(list, false);
    locationStatus("1");
    settle();

    list->rightClickHandler();
    settle();
    auto* sheet = ui::drive::find<IMActionSheet>(*window);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->numberOfButtons(), 2);
    EXPECT_EQ(sheet->buttonTitleAtIndex(0), batchListText("job_publish_exit"));
    ASSERT_TRUE(sheet->cancelBtn && ui::drive::tap(*sheet->cancelBtn));
    settle();
    EXPECT_EQ(rootNav->presentedViewController(), flow.get());

    list->rightClickHandler();
    settle();
    sheet = ui::drive::find<IMActionSheet>(*window);
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(ui::drive::selectRow(*sheet->tableView, {0, 0}));
    settle(1);
    EXPECT_FALSE(rootNav->presentedViewController());
}

// The summary editor hands back the text as typed, line breaks kept, up to 2000 UTF-16 units;
// an empty text or a longer one stays with a hint; the back button hands nothing back.
TEST_F(BatchJobListTest, SummaryEditorKeepsLineBreaksWithinTwoThousandUnits) {
    auto recorder = std::make_shared<BatchListSummaryRecorder>();
    struct Case {
        std::string text;
        const char* hintKey;  // null: saved
    };
    std::string twoThousand;
    for (int i = 0; i < 1000; ++i) twoThousand += "职";
    twoThousand += std::string(999, 'a') + "\n";
    const Case cases[] = {
        {"第一行\n第二行\n", nullptr},
        {" \n ", nullptr},
        {twoThousand, nullptr},
        {twoThousand + "b", "job_batch_jobs_summay_error"},
        {"", "job_batch_jobs_summay_error0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 20));
        IMUIUtility::resetForTesting();
        recorder->summaries.clear();
        auto editor = JobBatchJobSummaryViewController::initWithIndexPathSummary({0, 5}, std::nullopt);
        editor->delegate = recorder;
        ASSERT_TRUE(settled::push(*rootNav, editor));
        settle();
        EXPECT_EQ(editor->summayView->text(), "");
        editor->summayView->setText(c.text);
        ASSERT_TRUE(ui::drive::tap(*editor->saveButton));
        settle();
        if (c.hintKey) {
            EXPECT_TRUE(recorder->summaries.empty());
            EXPECT_EQ(hint(), batchListText(c.hintKey));
            EXPECT_EQ(rootNav->topViewController(), editor.get());
            if (c.text.empty()) ui::Renderer::saveScreenshotIfRequested(*window, "batch-summary-editor-empty");
            ASSERT_TRUE(settled::pop(*rootNav));
            settle();
        } else {
            ASSERT_EQ(recorder->summaries.size(), 1u);
            EXPECT_EQ(recorder->summaries[0], c.text);
            EXPECT_EQ(recorder->paths[0], (ui::IndexPath{0, 5}));
            EXPECT_NE(rootNav->topViewController(), editor.get());
        }
    }

    auto editor = JobBatchJobSummaryViewController::initWithIndexPathSummary({0, 1}, "负责收银结算，\n核对每日账目。");
    editor->delegate = recorder;
    recorder->summaries.clear();
    IMUIUtility::resetForTesting();
    rootNav->pushViewController(editor, false);
    settle();
    EXPECT_EQ(editor->summayView->text(), "负责收银结算，\n核对每日账目。");
    ui::Renderer::saveScreenshotIfRequested(*window, "batch-summary-editor");
    editor->backAction();
    settle();
    EXPECT_TRUE(recorder->summaries.empty());
}

// Below the navigation bar (504 points on a 568-point screen) the text box, its line and "完成"
// stand at 10 + 424, 444 and 454; with the 216-point keyboard up at 208, 228 and 238, ten points
// above the keyboard; back again when it goes.
TEST_F(BatchJobListTest, SummaryEditorStaysAboveTheKeyboard) {
    auto editor = JobBatchJobSummaryViewController::initWithIndexPathSummary({0, 1}, "负责收银结算，核对每日账目。");
    rootNav->pushViewController(editor, false);
    settle();
    struct Place {
        double boxHeight, lineY, buttonY;
    };
    auto place = [&] {
        return Place{editor->summayView->frame().height(), editor->line->frame().y(), editor->saveButton->frame().y()};
    };
    auto expectPlace = [&](Place want) {
        Place got = place();
        EXPECT_EQ(got.boxHeight, want.boxHeight);
        EXPECT_EQ(got.lineY, want.lineY);
        EXPECT_EQ(got.buttonY, want.buttonY);
    };
    ASSERT_EQ(editor->view()->bounds().height(), 504);
    expectPlace({424, 444, 454});
    ASSERT_TRUE(ui::drive::tap(*editor->summayView));
    settle();
    ASSERT_TRUE(ui::Keyboard::shared().isVisible());
    expectPlace({208, 228, 238});
    ui::Rect button = editor->saveButton->convertRectTo(editor->saveButton->bounds(), nullptr);
    EXPECT_EQ(ui::Keyboard::shared().frame().y() - button.maxY(), 10);
    editor->view()->endEditing(true);
    settle();
    EXPECT_FALSE(ui::Keyboard::shared().isVisible());
    expectPlace({424, 444, 454});
}
