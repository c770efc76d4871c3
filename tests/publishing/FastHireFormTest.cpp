/*
 * Drives the fast-hire publishing form by taps and reads back its labels, hints and recorded
 * requests, with local peers answering over HTTP. The usual path puts a vacancy on the publish
 * peer, has the shared JobPublishMgr present the form, fills rows and taps publish. Two order
 * counts are in play: the manager's bounds what the count wheel offers, the publish peer's decides
 * whether a publication is accepted. Steps are followed by settle() so that pending work has run
 * before anything is read. The count chooser and the question list are also opened on their own,
 * without the form.
 */
#include "PublishFixture.h"

#include "net/location/IMPubDictionaryModels.h"
#include "foundation/Bundle.h"
#include "foundation/NotificationCenter.h"
#include "peers/http/publishing/FastHireService.h"
#include "publishing/after/JobPubSucceedViewController.h"
#include "publishing/fasthire/JobInterViewCountChooseViewController.h"
#include "publishing/fasthire/JobInterviewProblemViewController.h"
#include "publishing/fasthire/JobPublishInterviewViewController.h"
#include "publishing/manager/JobPublishModel.h"
#include "publishing/rows/JobPublishCellModel.h"
#include "publishing/jobdata/JobFastHirePublishModel.h"
#include "render/Renderer.h"
#include "ui/PickerView.h"
#include "ui/ProgressHUD.h"
#include "widgets/popup/IMPopupView.h"

#include "tests/support/PairValue.h"

#include <any>

namespace {

// What a form hears from the count chooser.
class FastFormAnswers : public JobSimpleListDelegate {
public:
    void selectedFinishWithType(const std::any& data, long type) override {
        // The pointer form of any_cast yields null on a type mismatch instead of throwing. A wrong
        // payload is therefore recorded as nullptr, and items and types stay the same length.
        const auto* item = std::any_cast<std::shared_ptr<IMPubSalaryLevelsDataModel>>(&data);
        items.push_back(item ? *item : nullptr);
        types.push_back(type);
    }
    std::vector<std::shared_ptr<IMPubSalaryLevelsDataModel>> items;
    std::vector<long> types;
};

// Expected prompts are looked up in the bundle by key, so a change to their wording does not break
// the comparisons.
std::string fastFormString(const char* key) { return fd::Bundle::main().localizedString(key); }

// Adds the fast-hire endpoints and the form helpers to the publishing fixture. The helpers address
// rows of section 0 by position: 0 title, 1 salary, 2 welfare, 3 description, 4 interview count, 5
// questions. Reordering the form's rows means updating these numbers throughout.
class FastHireFormTest : public PublishTest {
protected:
    void SetUp() override {
        // The base set-up has to come first, because the next lines use its publish peer and http.
        // The service is built on that same peer, so vacancies and orders set there are the ones
        // it works with.
        PublishTest::SetUp();
        fastHire = std::make_unique<peer::FastHireService>(*publish);
        fastHire->install(http);
        root = showRoot();
    }

    // Demo's vacancy on the publish peer, as the fast-hire job list hands it over.
    std::shared_ptr<JobPublishModel> vacancy(const std::string& jobinfo) {
        // The position is built twice with the same values, once as the model the form reads and
        // once as the peer's record. The id returned by addVacancy ties the two together, so a
        // publication from the form names a vacancy the peer knows.
        auto item = std::make_shared<JobPublishModel>();
        item->jobtitle = std::string("收银员");
        item->jobinfo = jobinfo;
        item->salid = std::string("3");
        item->sal = std::string("2000-3000元");
        item->jobid = publish->addVacancy(kDemoUid, {"", *item->jobtitle, jobinfo, "3", "2000-3000元"});
        return item;
    }

    // The form opened as the publishing manager opens it from its job list.
    std::shared_ptr<JobPublishInterviewViewController> openForm(const std::shared_ptr<JobPublishModel>& item,
                                                                int64_t ordersLeft) {
        // The manager is shared and keeps its state between openings, so the presenting controller
        // and the order count are both set before each show. ordersLeft reaches the client side
        // only; the peer's own count is set separately with setOrders.
        auto& manager = JobPublishMgr::sharePublishManager();
        manager.currentController = root;
        manager.ordersCount = ordersLeft;
        manager.showFastHirePublishViewController(item);
        settle();
        auto* top = dynamic_cast<JobPublishInterviewViewController*>(presentedTop());
        // Null means something other than the form ended up on top, which callers catch with
        // ASSERT_TRUE. Otherwise the caller gets shared ownership, so the form can still be
        // inspected after it has been dismissed.
        return top ? std::static_pointer_cast<JobPublishInterviewViewController>(top->shared_from_this()) : nullptr;
    }

    void tapFormRow(JobPublishInterviewViewController& form, int row) {
        ui::drive::selectRow(*form.tableView, {0, row});
        settle();
    }
    std::string rowText(JobPublishInterviewViewController& form, int row) {
        auto* cell = dynamic_cast<JobPublishInterviewCell*>(form.tableView->cellForRowAtIndexPath({0, row}));
        // The placeholder keeps a missing or differently typed cell distinct from a row whose
        // label is blank.
        return cell ? cell->infoLabel->text() : "<no cell>";
    }
    std::shared_ptr<IMPopupView> shownPopup(JobPublishInterviewViewController& form) {
        // popView alone does not prove that a pop-up is showing; it also has to be attached to a
        // window.
        return form.popView && form.popView->window() ? form.popView : nullptr;
    }
    // Turns the shown count wheel to a row and taps "完成".
    void chooseCount(JobPublishInterviewViewController& form, int row) {
        // Rows of the wheel count from 0 and the offers from 1人, so row 2 picks 3人. An ASSERT that
        // fails in here leaves only this helper, not the calling test, which is why callers go on
        // to check the count row's text.
        tapFormRow(form, 4);
        auto popup = shownPopup(form);
        ASSERT_TRUE(popup);
        auto* picker = ui::drive::find<ui::PickerView>(*popup);
        ASSERT_NE(picker, nullptr);
        picker->spinToRow(row, 0);
        // Time is advanced between the spin and the tap so that the wheel has moved to its row
        // before finishing reads the selection.
        ui::drive::advance(0.5);
        ASSERT_TRUE(ui::drive::tap(*popup->finishBtn));
        settle();
    }
    static std::string hint() {
        auto* shown = IMUIUtility::hintView();
        // Only a hint attached to a window counts, so the text of one already gone reads as empty.
        // That lets a test expect "" for no hint.
        return shown && shown->window() ? shown->detailsLabelText() : "";
    }
    // Lets enough time pass for the current hint to leave, so the next hint() cannot pick up the
    // earlier message.
    void hintGone() { settle(2.5); }
    std::vector<peer::HttpExchange> publications() const {
        // These are the requests recorded on the publish path. fastHire->publications() is the
        // service's own list, which stays empty when it refuses, so the two answer different
        // questions.
        return requestsTo(peer::FastHireService::kPublishPath);
    }

    std::unique_ptr<peer::FastHireService> fastHire;
    std::shared_ptr<IMBaseViewController> root;
};

}  // namespace

// The rows start from the position; the count list follows the orders left, at most 20.
TEST_F(FastHireFormTest, RowsAndCountChoicesFollowThePositionAndTheOrdersLeft) {
    struct Case {
        int64_t ordersLeft;
        std::vector<std::string> offered;  // empty: the chooser hints and shows no pop-up
    } cases[] = {{25, {}}, {3, {"1人", "2人", "3人"}}, {0, {}}, {-2, {}}};
    // The 25-order case starts with an empty list and gets its expectation here: 1人 to 20人, with
    // the remaining five orders cut off. The cases with 0 and -2 orders keep their empty lists and
    // take the hint branch below.
    for (int n = 1; n <= 20; ++n) cases[0].offered.push_back(std::to_string(n) + "人");

    for (const auto& c : cases) {
        auto form = openForm(vacancy("负责收银"), c.ordersLeft);
        ASSERT_TRUE(form);
        EXPECT_EQ(form->title(), "发布招聘信息");
        EXPECT_EQ(rowText(*form, 0), "收银员");
        EXPECT_EQ(rowText(*form, 1), "2000-3000元");
        EXPECT_EQ(rowText(*form, 2), fastFormString("job_EffectSale_inter_prompt_2"));
        EXPECT_EQ(rowText(*form, 3), "负责收银");
        EXPECT_EQ(rowText(*form, 4), fastFormString("job_EffectSale_inter_prompt_4"));
        EXPECT_EQ(rowText(*form, 5), fastFormString("job_EffectSale_inter_prompt_5"));
        const auto& record = *form->jobFastHirePublishReqData;
        EXPECT_EQ(record.uid, kDemoUid);
        EXPECT_EQ(record.sourcetype, 2);
        // The record holds the id as a number and the model as optional text. Should the model
        // lack an id, the fallback "" can never equal a printed number, so the check fails instead
        // of passing by accident.
        EXPECT_EQ(std::to_string(record.jobid), form->selItemData->jobid.value_or(""));
        EXPECT_EQ(record.ordernumber, 0);
        // Unset differs from cleared: before any welfare choice the field has no value, while an
        // emptied choice is sent as an empty string, as the publishing test shows.
        EXPECT_FALSE(record.welfareid);

        // The job title row opens nothing.
        tapFormRow(*form, 0);
        // The form is the sole controller on its own navigation stack, so a size of 1 means
        // nothing was pushed.
        EXPECT_EQ(form->navigationController()->viewControllers().size(), 1u);
        EXPECT_FALSE(shownPopup(*form));

        tapFormRow(*form, 4);
        auto popup = shownPopup(*form);
        if (c.offered.empty() && c.ordersLeft <= 0) {
            EXPECT_FALSE(popup) << c.ordersLeft;
            EXPECT_EQ(hint(), fastFormString("company_error_trade_request"));
            hintGone();
        } else {
            ASSERT_TRUE(popup) << c.ordersLeft;
            EXPECT_EQ(popup->title().value_or(""), "面试人数");
            auto* picker = ui::drive::find<ui::PickerView>(*popup);
            ASSERT_NE(picker, nullptr);
            std::vector<std::string> offered;
            for (int i = 0; i < picker->numberOfRowsInComponent(0); ++i) offered.push_back(picker->titleForRow(i, 0));
            EXPECT_EQ(offered, c.offered) << c.ordersLeft;
            if (c.ordersLeft == 3) ui::Renderer::saveScreenshotIfRequested(*window, "fast-hire-count-chooser");
            popup->dissmisPopupViewWithAnimated(false);
        }
        // The form is dismissed before the next case, so each opening presents from the bare root
        // and presentedTop() cannot return the previous form.
        rootNav->dismissViewController(false);
        settle();
    }
}

// The wheel starts on the last item with the selected id (the first when none), and finishing
// hands back the item itself with 213, from a pop-up or a navigation stack.
TEST_F(FastHireFormTest, CountChooserPreselectsAndHandsBackTheItem) {
    JobInterViewCountChooseViewController::Items items;
    // The id 3 appears at indexes 2 and 4 on purpose. Selecting it must land on 4, which tells a
    // last-match search from a first-match one.
    for (const char* id : {"1", "2", "3", "4", "3"}) {
        auto item = std::make_shared<IMPubSalaryLevelsDataModel>();
        item->salid = std::string(id);
        item->salstring = std::string(id) + "人";
        items.push_back(item);
    }
    struct Case {
        // An id that matches nothing, such as 9, is expected to fall back to row 0 just like no
        // selection. The last case runs on the navigation stack instead of in a pop-up, so both
        // ways of closing are covered.
        std::optional<std::string> selected;
        size_t expected;
        bool inPopup;
    } cases[] = {{std::string("3"), 4, true}, {std::string("2"), 1, true}, {std::nullopt, 0, true},
                 {std::string("9"), 0, true}, {std::string("4"), 3, false}};
    for (const auto& c : cases) {
        // A fresh recorder for each case makes the size check below mean exactly one answer per
        // finish.
        auto answers = std::make_shared<FastFormAnswers>();
        auto chooser = JobInterViewCountChooseViewController::initWithDataWithSelectedDataTitle(items, c.selected, "面试人数");
        chooser->jobSimpleListDelegate = answers;
        std::shared_ptr<IMPopupView> popup;
        if (c.inPopup) {
            popup = IMPopupView::initWithViewControllerTitleContentHeight(chooser, std::nullopt, 0);
        } else {
            rootNav->pushViewController(chooser, false);
        }
        settle();
        EXPECT_EQ(chooser->pickerView->selectedRowInComponent(0), static_cast<int>(c.expected));
        if (c.inPopup) {
            ASSERT_TRUE(popup->window());
            // The content height passed in was 0, yet the pop-up is expected to be 216 high plus
            // its title bar, so the height does not come from that argument.
            EXPECT_DOUBLE_EQ(popup->popupViewHeight(), 216 + IMPopupView::kTitleBarHeight);
            ASSERT_TRUE(ui::drive::tap(*popup->finishBtn));
        } else {
            ASSERT_TRUE(ui::drive::tap(*ui::drive::findByText(*window, "完成")));
        }
        settle();
        ASSERT_EQ(answers->items.size(), 1u);
        // This compares pointers, not contents. Items 2 and 4 carry equal ids and texts, so a
        // value comparison could not show which of them came back.
        EXPECT_EQ(answers->items[0], items[c.expected]);
        EXPECT_EQ(answers->types[0], 213);
        // Finishing must also close the chooser: the pop-up leaves its window, or the stack
        // returns to the root alone.
        if (c.inPopup) EXPECT_FALSE(popup->window());
        else EXPECT_EQ(rootNav->viewControllers().size(), 1u);
    }
}

// A description and a count are required; nothing goes out until both are there.
TEST_F(FastHireFormTest, ChecksStopPublishingUntilDescriptionAndCount) {
    auto form = openForm(vacancy(""), 3);
    ASSERT_TRUE(form);
    EXPECT_EQ(rowText(*form, 3), fastFormString("job_EffectSale_inter_prompt_3"));

    // Description and count are both missing here, yet the description hint is the one expected,
    // which fixes the order of the checks. Once the description is filled in, the same tap has to
    // reach the count check.
    ASSERT_TRUE(ui::drive::tap(*form->publishButton));
    settle();
    EXPECT_EQ(hint(), "职位描述不能为空");
    hintGone();

    form->jobQuickPublishWithSummay("负责收银与盘点");
    EXPECT_EQ(rowText(*form, 3), "负责收银与盘点");
    ASSERT_TRUE(ui::drive::tap(*form->publishButton));
    settle();
    EXPECT_EQ(hint(), "请选择职位面试人数");
    hintGone();
    // Checked after both refused taps, so it covers the two of them at once.
    EXPECT_TRUE(publications().empty());
    EXPECT_EQ(presentedTop(), form.get());
}

// A publication with the chosen count: the welfare cleared goes as an empty id list, the list
// refresh is posted, the form closes and the success page shows the count in orange.
TEST_F(FastHireFormTest, PublishingEndsOnTheSuccessPageWithTheCount) {
    // The peer is given as many orders as the form, so choosing three uses exactly what is
    // available and is still accepted.
    publish->setOrders(kDemoUid, 3);
    auto form = openForm(vacancy("负责收银"), 3);
    ASSERT_TRUE(form);
    // Type 202 with an empty vector stands for a finished welfare choice with nothing picked. The
    // row then shows a different prompt from the untouched one, and the request must carry
    // welfareid as present but empty.
    form->selectedFinishWithType(std::vector<std::shared_ptr<IMPubWelfareDataModel>>{}, 202);
    EXPECT_EQ(rowText(*form, 2), fastFormString("job_publish_promp_2"));
    chooseCount(*form, 2);
    EXPECT_EQ(rowText(*form, 4), "3人");
    EXPECT_EQ(form->jobFastHirePublishReqData->ordernumber, 3);
    // Choosing again starts on the current count.
    tapFormRow(*form, 4);
    ASSERT_TRUE(shownPopup(*form));
    EXPECT_EQ(ui::drive::find<ui::PickerView>(*form->popView)->selectedRowInComponent(0), 2);
    form->popView->dissmisPopupViewWithAnimated(false);
    settle();
    ui::Renderer::saveScreenshotIfRequested(*window, "fast-hire-form");

    int refreshes = 0;
    auto& center = fd::NotificationCenter::defaultCenter();
    // Registered just before the publishing tap, so the count covers this publication alone. The
    // lambda holds a reference to a local variable, so the observer has to be removed before the
    // test returns.
    auto observer = center.addObserver(JobPublishInterviewViewController::kRefreshNotification, nullptr,
                                       [&refreshes](const fd::Notification&) { ++refreshes; });
    ASSERT_TRUE(ui::drive::tap(*form->publishButton));
    settle();
    center.removeObserver(observer);

    ASSERT_EQ(publications().size(), 1u);
    // The query is checked as sent, with "<absent>" telling a missing parameter from an empty one.
    // That matters for welfareid, where "" is the expected value.
    const auto query = publications().back().queryPairs();
    EXPECT_EQ(pairValue(query, "ordernumber", "<absent>"), "3");
    EXPECT_EQ(pairValue(query, "welfareid", "<absent>"), "");
    EXPECT_EQ(pairValue(query, "sourcetype", "<absent>"), "2");
    EXPECT_EQ(pairValue(query, "jobid", "<absent>"), form->selItemData->jobid.value_or(""));
    ASSERT_EQ(fastHire->publications().size(), 1u);
    EXPECT_EQ(fastHire->publications()[0].ordernumber, 3);
    EXPECT_EQ(refreshes, 1);

    auto* page = dynamic_cast<JobPubSucceedViewController*>(presentedTop());
    ASSERT_NE(page, nullptr);
    const auto& styled = page->infoLabel->attributedText();
    ASSERT_TRUE(styled);
    EXPECT_EQ(styled->string(), "Zvell：系统会为您推荐最优质的求职者\n同时将为您提供共计3次面试机会");
    // The position of the digit is measured as the AttributedString length of the text before it,
    // so it is in the units attributesAt expects. A std::string size would count bytes, and these
    // Chinese characters take three each in UTF-8.
    const size_t three = ui::AttributedString("Zvell：系统会为您推荐最优质的求职者\n同时将为您提供共计").length();
    const auto orange = styled->attributesAt(three).foreground;
    ASSERT_TRUE(orange);
    EXPECT_NEAR(orange->r, 1.0, 0.01);
    EXPECT_NEAR(orange->g, 0x77 / 255.0, 0.01);
    EXPECT_NEAR(orange->b, 0.0, 0.01);
    // One position past the single digit is already ordinary text, so this shows that the orange
    // covers the number and nothing after it.
    const auto grey = styled->attributesAt(three + 1).foreground;
    ASSERT_TRUE(grey);
    EXPECT_NEAR(grey->r, 0x99 / 255.0, 0.01);
    ui::Renderer::saveScreenshotIfRequested(*window, "fast-hire-success");
}

// A refusal shows the server's text; the form stays with its values and nothing is posted.
TEST_F(FastHireFormTest, RefusalKeepsTheFormOpen) {
    // The counts disagree on purpose: the form believes 3 orders are left and lets 3人 be chosen,
    // while the peer has 1. The local checks pass and the refusal has to come from the service.
    publish->setOrders(kDemoUid, 1);
    auto form = openForm(vacancy("负责收银"), 3);
    ASSERT_TRUE(form);
    chooseCount(*form, 2);
    int refreshes = 0;
    auto& center = fd::NotificationCenter::defaultCenter();
    auto observer = center.addObserver(JobPublishInterviewViewController::kRefreshNotification, nullptr,
                                       [&refreshes](const fd::Notification&) { ++refreshes; });
    ASSERT_TRUE(ui::drive::tap(*form->publishButton));
    settle();
    center.removeObserver(observer);
    EXPECT_EQ(hint(), "您的Zvell面试次数不足");
    EXPECT_EQ(refreshes, 0);
    EXPECT_EQ(presentedTop(), form.get());
    EXPECT_EQ(rowText(*form, 4), "3人");
    EXPECT_TRUE(fastHire->publications().empty());
}

// The question list opened from the form asks for the position's questions; replies of the
// wrong shape and failures hint and leave it empty; without a position nothing is asked.
TEST_F(FastHireFormTest, QuestionListShowsTheQuestionsOrHints) {
    auto form = openForm(vacancy("负责收银"), 3);
    ASSERT_TRUE(form);
    tapFormRow(*form, 5);
    auto* list = dynamic_cast<JobInterviewProblemViewController*>(form->navigationController()->topViewController());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->title(), "面试要求");
    // Opening the list is enough to send the request. The position's id travels under the name
    // cateid.
    auto sent = requestsTo(peer::FastHireService::kQuestionListPath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(pairValue(sent[0].queryPairs(), "cateid", "<absent>"), form->selItemData->jobid.value_or(""));
    ASSERT_FALSE(list->dataArray.empty());
    ASSERT_EQ(list->tableView->numberOfRowsInSection(0), static_cast<int>(list->dataArray.size()));
    auto first = list->tableView->cellForRowAtIndexPath({0, 0});
    EXPECT_TRUE(ui::drive::findByText(*first, list->dataArray[0].value("question", "")));
    ui::Renderer::saveScreenshotIfRequested(*window, "fast-hire-question-list");
    // The presented form is dismissed first, because the cases below push onto the root navigation
    // stack directly.
    rootNav->dismissViewController(false);
    settle();

    struct Case {
        // The first reply reports success but has an object as its result where the screen needs a
        // list, so the general network hint is expected. The second has a failure code, and its
        // own message is shown. The third sets no id, so neither hint nor request may appear.
        const char* reply;  // null: no position id
        const char* hint;
    } cases[] = {
        {R"({"resultcode":0,"resultmsg":"","result":{"question":"q","type":1}})", "网络有问题，请稍后重试"},
        {R"({"resultcode":5,"resultmsg":"职位类别有误"})", "职位类别有误"},
        {nullptr, ""},
    };
    for (const auto& c : cases) {
        // Requests pile up over the whole test, so each case compares with the count taken just
        // before it: one more when an id is set, unchanged otherwise.
        const size_t before = requestsTo(peer::FastHireService::kQuestionListPath).size();
        // A scripted reply is queued only when a request is expected; in the null case nothing
        // would consume it.
        if (c.reply) http.enqueue("GET", peer::FastHireService::kQuestionListPath, peer::HttpReply::json(c.reply));
        auto questions = std::make_shared<JobInterviewProblemViewController>();
        if (c.reply) questions->setJobid(std::string("60000001"));
        rootNav->pushViewController(questions, false);
        settle();
        EXPECT_EQ(hint(), c.hint);
        EXPECT_TRUE(questions->dataArray.empty());
        EXPECT_EQ(questions->tableView->numberOfRowsInSection(0), 0);
        EXPECT_EQ(requestsTo(peer::FastHireService::kQuestionListPath).size(), before + (c.reply ? 1 : 0));
        rootNav->popViewController(false);
        hintGone();
    }
}
