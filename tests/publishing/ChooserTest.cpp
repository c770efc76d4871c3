/*
 * Drives two pop-up choosers through a real window with replies from a local HTTP peer: the
 * two-level job type chooser and the flat list of vacancies. A test opens a chooser, lets requests
 * and layout settle, then compares the controller's row lists with the category ids that were
 * asked for. Taps go through the visible text, and their outcome is read from the recording
 * delegate, from the shared publish manager or from the usage events. Requests pile up during a
 * test, so later checks look at the last one or at a difference in count.
 */
#include "PublishFixture.h"

#include "base/screen/ColorAdditions.h"
#include "foundation/Bundle.h"
#include "peers/http/publishing/DictionaryService.h"
#include "publishing/choosers/JobPublishViewController.h"
#include "publishing/choosers/JobTypeViewController.h"
#include "publishing/manager/JobPublishModel.h"
#include "render/Renderer.h"
#include "tests/net/UsageEventReading.h"
#include "ui/Label.h"
#include "widgets/popup/IMPopupView.h"

namespace {

// Records what the chooser reports, in order. The cast names the exact shared pointer type, so a
// payload of another type throws instead of being recorded.
struct ChooserChoices : JobSimpleListDelegate {
    std::vector<std::pair<std::shared_ptr<IMPubJobTypeDataModel>, long>> choices;
    void selectedFinishWithType(const std::any& data, long type) override {
        choices.emplace_back(std::any_cast<std::shared_ptr<IMPubJobTypeDataModel>>(data), type);
    }
};

class ChooserTest : public PublishTest {
protected:
    void SetUp() override {
        PublishTest::SetUp();
        dictionaries.install(http);
        // Usage reports are taken, so each batch arrives once.
        http.on("POST", IMReport::kUploadPath, peer::HttpReply::json("{}"));
        showRoot();
    }

    // Opened as the form opens it: wrapped in a pop-up that is not shown.
    std::shared_ptr<JobTypeViewController> openTypes(std::shared_ptr<IMPubJobTypeDataModel> selected) {
        // The empty first argument hands over no rows, so the first level has to come from a
        // request. A null selection stands for a form without a type.
        auto chooser = JobTypeViewController::initWithDataWithSelectedData({}, std::move(selected));
        chooser->jobSimpleListDelegate = choices;
        chooser->simpleListType = JobTypeViewController::kListType;
        // No title and a zero height are given, yet the first test finds the title 职位类别 and a
        // sheet of 0.8 * 568 = 454.4, so both are settled after this call.
        popup = IMPopupView::initWithViewControllerTitleContentHeight(chooser, std::nullopt, 0);
        // Nothing here calls popupView(). The pop-up is found in the window after a good load and
        // outside it after a failed one.
        settle();
        return chooser;
    }

    // Puts title and mark into one string, "*销售" for a selected row, so one comparison also shows
    // that no other row is marked.
    static std::vector<std::string> rowsOf(const JobSimpleListViewController::Rows& rows) {
        std::vector<std::string> out;
        for (const auto& row : rows) out.push_back((row->isSelected ? "*" : "") + row->title);
        return out;
    }

    std::vector<std::string> typeIdsAsked() const {
        std::vector<std::string> ids;
        for (const auto& request : requestsTo(peer::DictionaryService::kJobTypesPath)) ids.push_back(request.queryValue("cid"));
        return ids;
    }

    static std::string chooserHint() {
        return IMUIUtility::hintView() ? IMUIUtility::hintView()->detailsLabelText() : "";
    }

    // Taps the row that shows the text.
    bool tapText(const std::string& text) {
        // The text sits in a label inside the cell, so the search climbs the superviews until it
        // meets a cell. Unknown text, or text outside a table, ends in null and gives false.
        ui::View* view = ui::drive::findByText(*window, text);
        while (view && !dynamic_cast<ui::TableViewCell*>(view)) view = view->superview();
        return view && ui::drive::tap(*view);
    }

    peer::DictionaryService dictionaries;
    std::shared_ptr<ChooserChoices> choices = std::make_shared<ChooserChoices>();
    std::shared_ptr<IMPopupView> popup;
};

// The parent is the id of the first-level type and the second argument that of the child, so
// ("9226", "9312") is 电话销售 below 销售.
std::shared_ptr<IMPubJobTypeDataModel> chooserType(const char* parent, const char* id, const char* name) {
    auto type = std::make_shared<IMPubJobTypeDataModel>();
    type->parented = std::string(parent);
    type->jobid = std::string(id);
    type->jobtypecontent = std::string(name);
    return type;
}

}  // namespace

TEST_F(ChooserTest, TypeChooserOpensAtTheFormsTypeThenTakesAnotherLevelAndChild) {
    auto chooser = openTypes(chooserType("9226", "9312", "电话销售"));
    // The root first, then the first-level type that holds the form's type.
    EXPECT_EQ(typeIdsAsked(), (std::vector<std::string>{"9224", "9226"}));
    EXPECT_EQ(rowsOf(chooser->listData),
              (std::vector<std::string>{"餐饮", "*销售", "普工/技工", "物流/仓储", "家政/保洁", "司机", "行政/文员"}));
    EXPECT_EQ(rowsOf(chooser->smallTypeListData), (std::vector<std::string>{"销售代表", "*电话销售", "销售经理", "导购"}));
    // Counted from 0, so 1 is 销售, the parent of the form's type.
    EXPECT_EQ(chooser->typeIndex, 1);
    EXPECT_TRUE(chooser->isTypeFlag);
    ASSERT_EQ(popup->superview(), window.get());
    EXPECT_EQ(popup->titleLabel->text(), "职位类别");
    EXPECT_NEAR(popup->popupSheet->frame().height(), 0.8 * 568, 1e-9);
    // The left list is 160 wide and the right one starts at 160, so they meet without gap or
    // overlap.
    EXPECT_EQ(chooser->listView->frame().width(), 160);
    EXPECT_EQ(chooser->smallTypeListView->frame().x(), 160);

    // Marked rows: white behind an orange title on the left, an orange title on the right.
    auto* marked = dynamic_cast<JobBaseSelectCell*>(chooser->listView->cellForRowAtIndexPath({0, 1}));
    auto* plain = dynamic_cast<JobBaseSelectCell*>(chooser->listView->cellForRowAtIndexPath({0, 0}));
    auto* child = dynamic_cast<JobBaseSelectCell*>(chooser->smallTypeListView->cellForRowAtIndexPath({0, 1}));
    // A cast gives null for a missing cell or another cell class, so the test has to stop before
    // the colours are read.
    ASSERT_TRUE(marked && plain && child);
    EXPECT_EQ(marked->backgroundColor(), ui::Color::whiteColor());
    EXPECT_EQ(marked->titleLabel->textColor(), ColorAdditions::imQvOrangeColor());
    EXPECT_EQ(plain->backgroundColor(), ColorAdditions::imLightBkgColor());
    EXPECT_EQ(plain->titleLabel->textColor(), ColorAdditions::imDarkGrayColor());
    EXPECT_EQ(child->titleLabel->textColor(), ColorAdditions::imQvOrangeColor());
    ui::Renderer::saveScreenshotIfRequested(*window, "job-type-chooser");

    ASSERT_TRUE(tapText("餐饮"));
    settle();
    EXPECT_EQ(typeIdsAsked().back(), "9225");
    EXPECT_EQ(rowsOf(chooser->listData).at(0), "*餐饮");
    EXPECT_EQ(rowsOf(chooser->listData).at(1), "销售");
    EXPECT_EQ(rowsOf(chooser->smallTypeListData),
              (std::vector<std::string>{"服务员", "厨师/厨师长", "传菜员", "洗碗工", "收银员"}));
    // A tap on the first level swaps the right-hand list and reports nothing; a choice needs a
    // child.
    EXPECT_TRUE(choices->choices.empty());

    ASSERT_TRUE(tapText("厨师/厨师长"));
    settle();
    ASSERT_EQ(choices->choices.size(), 1u);
    const auto& [chosen, type] = choices->choices.front();
    EXPECT_EQ(type, 204);
    EXPECT_EQ(chosen->jobid, "9302");
    EXPECT_EQ(chosen->jobtypecontent, "厨师/厨师长");
    // The parent is the type just tapped on the left, no longer the 9226 the form came with.
    EXPECT_EQ(chosen->parented, "9225");
    EXPECT_EQ(popup->superview(), nullptr);
}

TEST_F(ChooserTest, TypeChooserWithoutATypeShowsTheFirstTypesChildren) {
    auto chooser = openTypes(nullptr);
    // Not the root's children twice: the first type becomes current.
    EXPECT_EQ(typeIdsAsked(), (std::vector<std::string>{"9224", "9225"}));
    EXPECT_EQ(rowsOf(chooser->listData).at(0), "*餐饮");
    EXPECT_EQ(chooser->smallTypeListData.size(), 5u);
    EXPECT_FALSE(chooser->isTypeFlag);
    ASSERT_TRUE(tapText("服务员"));
    settle();
    ASSERT_EQ(choices->choices.size(), 1u);
    EXPECT_EQ(choices->choices.front().first->jobid, "9301");
    EXPECT_EQ(choices->choices.front().first->parented, "9225");
}

TEST_F(ChooserTest, TypeChooserFailuresHintAndStayClosed) {
    // If the lookup handed back the key itself, the hint comparisons below would say nothing about
    // the wording.
    const std::string hint = fd::Bundle::main().localizedString("company_error_type_request");
    ASSERT_NE(hint, "company_error_type_request");
    // The first reply is well formed but its inner list is empty, the second carries an error code
    // and no data. Both must end the same way.
    const char* replies[] = {R"({"respCode":0,"respData":"{\"resultcode\":0,\"result\":[]}"})", R"({"respCode":1})"};
    for (const char* reply : replies) {
        http.enqueue("GET", peer::DictionaryService::kJobTypesPath, peer::HttpReply::json(reply));
        const size_t asked = typeIdsAsked().size();
        auto chooser = openTypes(nullptr);
        EXPECT_EQ(chooserHint(), hint) << reply;
        EXPECT_EQ(popup->superview(), nullptr) << reply;
        // One more request means that the second level is not asked for once the first has failed.
        EXPECT_EQ(typeIdsAsked().size(), asked + 1) << reply;
        EXPECT_TRUE(chooser->listData.empty());
        // Both rounds expect the same text, so time passes between them to keep an old hint from
        // answering for the new one.
        ui::drive::advance(3);
    }

    // A failed second level keeps the first level and its mark.
    auto chooser = openTypes(chooserType("9226", "9312", ""));
    // Queued after the chooser has opened, so its two opening requests get good replies and the
    // failure meets the tap's request.
    http.enqueue("GET", peer::DictionaryService::kJobTypesPath, peer::HttpReply::text("down", "text/plain", 500));
    ASSERT_TRUE(tapText("司机"));
    settle();
    EXPECT_EQ(rowsOf(chooser->listData).at(5), "*司机");
    EXPECT_EQ(rowsOf(chooser->smallTypeListData).at(1), "*电话销售");
    EXPECT_EQ(chooserHint(), hint);
}

TEST_F(ChooserTest, JobListPopupOffersTheVacanciesAndTheOtherPosition) {
    auto job = [](const char* id, const char* title) {
        auto model = std::make_shared<JobPublishModel>();
        model->jobid = std::string(id);
        model->jobtitle = std::string(title);
        return model;
    };
    // The event log may hold earlier clicks, so the final check takes just those from this moment
    // on.
    const double since = fd::clock().now();
    struct Case {
        long chooseType;
        const char* tapped;
        int64_t from;
    };
    for (const auto& c : {Case{2, "其他职位", 102}, Case{1, "餐厅服务员", 7}, Case{2, "餐厅服务员", 7}}) {
        // The manager is shared and keeps its value between rounds. Without the reset, the 102
        // left by the first round would still stand when the second expects 7.
        JobPublishMgr::sharePublishManager().setFromType(7);
        auto list = JobPublishViewController::initWithDataWithSelectedDataChooseType(
            {job("30001", "餐厅服务员"), job("30002", "收银员"), job("0", "其他职位")}, {}, c.chooseType);
        EXPECT_EQ(rowsOf(list->listData), (std::vector<std::string>{"餐厅服务员", "收银员", "其他职位"}));
        // Three jobs, so three row heights show the list without scrolling.
        popup = IMPopupView::initWithViewControllerTitleContentHeight(list, "选择职位", list->cellHeight() * 3);
        popup->popupView();
        settle();
        if (c.chooseType == 2 && std::string(c.tapped) == "其他职位")
            ui::Renderer::saveScreenshotIfRequested(*window, "job-list-popup");
        ASSERT_TRUE(tapText(c.tapped));
        settle();
        EXPECT_EQ(JobPublishMgr::sharePublishManager().fromType(), c.from) << c.tapped;
        EXPECT_EQ(popup->superview(), nullptr);
    }
    settleUsageReports();
    std::vector<std::string> values;
    for (const auto& event : usage_events::since(http, since))
        if (event.value("k", "") == "tjob_zvfb_zwlb_click") values.push_back(event.value("value", ""));
    // The event carries the tapped job's id: "0" for 其他职位, then 30001 for both rounds that tap
    // 餐厅服务员.
    EXPECT_EQ(values, (std::vector<std::string>{"0", "30001", "30001"}));
}
