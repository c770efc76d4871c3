/*
 * Runs the salary wheel and the welfare tick list through loading, choosing and reporting, both in
 * a pop-up and pushed on a navigation stack. Each chooser loads its list from the HTTP peer, marks
 * the ids it was given, and on finishing hands its delegate one answer with a type code. The
 * answer travels in a `std::any`, so a test must cast it to the exact type the chooser put in.
 * Replies and the delegate have to be in place before the chooser is shown.
 */
#include "PublishFixture.h"

#include "net/location/IMPubDictionaryModels.h"
#include "foundation/Bundle.h"
#include "peers/http/publishing/PostingReplies.h"
#include "publishing/choosers/JobSalaryViewController.h"
#include "publishing/choosers/JobWelfareViewController.h"
#include "render/Renderer.h"
#include "ui/ProgressHUD.h"
#include "widgets/popup/IMPopupView.h"

#include <any>

namespace {

// What a form hears from a list chooser.
class ChooserAnswers : public JobSimpleListDelegate {
public:
    // Copying the `any` copies the shared pointer in it, not the level, so a test can compare it
    // with the list's own entry. `answers` and `types` grow together and match by index.
    void selectedFinishWithType(const std::any& data, long type) override {
        answers.push_back(data);
        types.push_back(type);
    }
    std::vector<std::any> answers;
    std::vector<long> types;
};

// `respData` is a string holding JSON text, not a nested object, hence the inner `dump`. The inner
// `resultcode` stays 0, so a refusal is made through `respCode` alone.
std::string chooserDictionaryReply(const std::string& resultJson, int respCode = 0) {
    fd::Value data = fd::Value::object();
    data["resultcode"] = 0;
    data["result"] = fd::Value::parse(resultJson);
    fd::Value reply = fd::Value::object();
    reply["respCode"] = respCode;
    reply["respData"] = data.dump();
    return reply.dump();
}

const char* const kChooserWelfareList =
    R"([{"welfareid":2,"welfarestring":"包吃"},{"welfareid":5,"welfarestring":"包住"},)"
    R"({"welfareid":7,"welfarestring":"五险一金"},{"welfareid":9,"welfarestring":"加班补助"}])";

class SalaryWelfareChooserTest : public PublishTest {
protected:
    // The standard replies are installed before anything is shown; a test can put its own reply in
    // their place afterwards.
    void SetUp() override {
        PublishTest::SetUp();
        peer::installPostingReplies(http);
        root = showRoot();
    }
    // The chooser in a new pop-up without title or height, as the forms open it; settled.
    template <class Chooser>
    std::shared_ptr<IMPopupView> openInPopup(const std::shared_ptr<Chooser>& chooser) {
        // The delegate is set first. With no title and a height of 0, the pop-up takes both from
        // the chooser, and settling lets the list request finish.
        chooser->jobSimpleListDelegate = answers;
        auto popup = IMPopupView::initWithViewControllerTitleContentHeight(chooser, std::nullopt, 0);
        settle();
        return popup;
    }
    // A pop-up object exists even when its list failed to load, so being in a window is what
    // counts as shown.
    static bool popupShown(const std::shared_ptr<IMPopupView>& popup) { return popup && popup->window(); }
    static std::string hint() { return IMUIUtility::hintView() ? IMUIUtility::hintView()->detailsLabelText() : ""; }
    static std::string text(const char* key) { return fd::Bundle::main().localizedString(key); }

    std::shared_ptr<IMBaseViewController> root;
    std::shared_ptr<ChooserAnswers> answers = std::make_shared<ChooserAnswers>();
};

}  // namespace

TEST_F(SalaryWelfareChooserTest, SalaryStartsOnTheGivenLevelAndReportsItPerMonth) {
    struct Case {
        std::string selectedId;
        int spinTo;  // -1: leave the wheel where it starts
        int startRow;
        std::string salid, salstring;
    };
    // Ids "4" and "3" start on rows 2 and 1, while "" and "99" match no level and start on row 0.
    // The reported level is the one under the wheel at the end: "99" spun to row 1 gives id "3".
    // "面议" is reported without the month unit.
    const Case cases[] = {
        {"4", -1, 2, "4", "3000-5000元/月"},
        {"3", 0, 1, "0", "面议"},
        {"", -1, 0, "0", "面议"},
        {"99", 1, 0, "3", "2000-3000元/月"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("selected " + c.selectedId);
        // Answers and requests are cleared for each case, because the checks below expect exactly
        // one of both.
        answers->answers.clear();
        http.clearRequests();
        auto chooser = JobSalaryViewController::initWithDataWithSelectedData({}, c.selectedId);
        auto popup = openInPopup(chooser);
        ASSERT_TRUE(popupShown(popup));
        EXPECT_EQ(requestsTo("/doduzor/forwarding/getsalarylevels").size(), 1u);
        EXPECT_EQ(popup->titleLabel->text(), text("job_salary_title"));
        // The wheel takes 216 points and the title bar comes on top.
        EXPECT_DOUBLE_EQ(popup->popupViewHeight(), 216 + IMPopupView::kTitleBarHeight);
        EXPECT_EQ(chooser->pickerView->rowHeightForComponent(0), 44);
        EXPECT_EQ(chooser->pickerView->selectedRowInComponent(0), c.startRow);
        if (c.spinTo >= 0) chooser->pickerView->spinToRow(c.spinTo, 0);
        ASSERT_TRUE(popup->finishBtn);
        EXPECT_EQ(popup->finishBtn->currentTitle(), "完成");
        ASSERT_TRUE(ui::drive::tap(*popup->finishBtn));
        settle();
        ASSERT_EQ(answers->answers.size(), 1u);
        EXPECT_EQ(answers->types.back(), 201);
        auto level = std::any_cast<std::shared_ptr<IMPubSalaryLevelsDataModel>>(answers->answers.back());
        EXPECT_EQ(level->salid, c.salid);
        EXPECT_EQ(level->salstring, c.salstring);
        EXPECT_FALSE(popupShown(popup));
        // Closing also removes the link from the chooser to its pop-up.
        EXPECT_FALSE(IMPopupView::imPopupView(*chooser));
    }
}

TEST_F(SalaryWelfareChooserTest, FailedOrEmptyListsHintAndShowNoSheet) {
    struct Case {
        const char* name;
        std::string path;
        peer::HttpReply reply;
        bool salary;
    };
    // The first reply does contain a level, which shows that a `respCode` of 1 is enough to reject
    // the list. An empty list is treated like a failed one.
    const Case cases[] = {
        {"salary refused", "/doduzor/forwarding/getsalarylevels",
         peer::HttpReply::json(chooserDictionaryReply(R"([{"salid":"3","salstring":"2000-3000元"}])", 1)), true},
        {"salary empty", "/doduzor/forwarding/getsalarylevels", peer::HttpReply::json(chooserDictionaryReply("[]")),
         true},
        {"welfare server error", "/doduzor/forwarding/getwelfare", peer::HttpReply::text("down", "text/plain", 500),
         false},
        {"welfare empty", "/doduzor/forwarding/getwelfare", peer::HttpReply::json(chooserDictionaryReply("[]")), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the hint of the previous case, so the text read below belongs to this one.
        IMUIUtility::resetForTesting();
        http.enqueue("GET", c.path, c.reply);
        std::shared_ptr<IMPopupView> popup;
        if (c.salary)
            popup = openInPopup(JobSalaryViewController::initWithDataWithSelectedData({}, "3"));
        else
            popup = openInPopup(JobWelfareViewController::initWithDataWithSelectedData({}, {"2"}));
        EXPECT_FALSE(popupShown(popup));
        EXPECT_FALSE(IMUIUtility::loadingView() && !IMUIUtility::loadingView()->isHidden());
        EXPECT_EQ(hint(), text(c.salary ? "company_error_trade_request" : "company_error_welfare_request"));
        EXPECT_TRUE(answers->answers.empty());
        // The pop-up was created though not shown, so it is dismissed before the next case.
        popup->dissmisPopupViewWithAnimated(false);
    }
}

TEST_F(SalaryWelfareChooserTest, WelfareTicksTheGivenIdsAndReportsTheTickedInListOrder) {
    http.on("GET", "/doduzor/forwarding/getwelfare", peer::HttpReply::json(chooserDictionaryReply(kChooserWelfareList)));
    struct Case {
        std::vector<std::string> given;
        std::vector<bool> startTicked;
        std::vector<int> taps;
        std::vector<int64_t> reported;
    };
    // "7" and "02" tick the ids 7 and 2, while "x" and "" match nothing. Tapping rows 0 and 1 then
    // unticks 2 and ticks 5, leaving 5 and 7. In the last case row 3 is tapped twice and ends as
    // it began, and 7 is reported before 9 because list order counts, not tap order.
    const Case cases[] = {
        {{"7", "02", "x", ""}, {true, false, true, false}, {0, 1}, {5, 7}},
        {{}, {false, false, false, false}, {}, {}},
        {{"9"}, {false, false, false, true}, {3, 3, 2}, {7, 9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.given));
        answers->answers.clear();
        auto chooser = JobWelfareViewController::initWithDataWithSelectedData({}, c.given);
        auto popup = openInPopup(chooser);
        ASSERT_TRUE(popupShown(popup));
        EXPECT_EQ(popup->titleLabel->text(), text("job_quick_welfare_title"));
        // The height follows the list: four rows and the title bar.
        EXPECT_DOUBLE_EQ(popup->popupViewHeight(), 4 * chooser->cellHeight() + IMPopupView::kTitleBarHeight);
        ASSERT_EQ(chooser->listData.size(), 4u);
        for (size_t i = 0; i < 4; ++i) EXPECT_EQ(chooser->listData[i]->isSelected, c.startTicked[i]) << i;
        EXPECT_EQ(chooser->listData[2]->title, "五险一金");
        for (int row : c.taps) ASSERT_TRUE(ui::drive::selectRow(*chooser->listView, {0, row}));
        settle();
        ASSERT_TRUE(ui::drive::tap(*popup->finishBtn));
        settle();
        // With nothing ticked there is still one answer, holding an empty list.
        ASSERT_EQ(answers->answers.size(), 1u);
        EXPECT_EQ(answers->types.back(), 202);
        auto tags = std::any_cast<std::vector<std::shared_ptr<IMPubWelfareDataModel>>>(answers->answers.back());
        std::vector<int64_t> ids;
        // A tag without an id would show up as -1 and fail the comparison.
        for (const auto& tag : tags) ids.push_back(tag->welfareid.value_or(-1));
        EXPECT_EQ(ids, c.reported);
        EXPECT_FALSE(popupShown(popup));
    }
}

TEST_F(SalaryWelfareChooserTest, OutsideAPopupTheChoosersPopThemselves) {
    http.on("GET", "/doduzor/forwarding/getwelfare", peer::HttpReply::json(chooserDictionaryReply(kChooserWelfareList)));
    auto welfare = JobWelfareViewController::initWithDataWithSelectedData({}, {"5"});
    // Replaces the type code, so a form can tell this answer from the usual 202.
    welfare->setSimpleListType(302);
    welfare->jobSimpleListDelegate = answers;
    rootNav->pushViewController(welfare, false);
    settle();
    ASSERT_EQ(rootNav->topViewController(), welfare.get());
    // With no pop-up around it, finishing takes the chooser off the navigation stack and returns
    // to the root.
    welfare->finishSelect();
    settle();
    EXPECT_EQ(rootNav->topViewController(), root.get());
    ASSERT_EQ(answers->types, std::vector<long>{302});
    auto tags = std::any_cast<std::vector<std::shared_ptr<IMPubWelfareDataModel>>>(answers->answers.back());
    ASSERT_EQ(tags.size(), 1u);
    EXPECT_EQ(tags[0]->welfarestring, "包住");

    auto salary = JobSalaryViewController::initWithDataWithSelectedData({}, "0");
    salary->jobSimpleListDelegate = answers;
    rootNav->pushViewController(salary, false);
    settle();
    salary->finishSelect();
    settle();
    EXPECT_EQ(rootNav->topViewController(), root.get());
    auto level = std::any_cast<std::shared_ptr<IMPubSalaryLevelsDataModel>>(answers->answers.back());
    EXPECT_EQ(level->salstring, "面议");
}

// The last level of the selected id starts chosen; the level handed back is the list's own
// entry, with the month unit added to it.
TEST_F(SalaryWelfareChooserTest, SalaryTakesTheLastMatchAndChangesTheLevelInPlace) {
    http.enqueue("GET", "/doduzor/forwarding/getsalarylevels",
                 peer::HttpReply::json(chooserDictionaryReply(
                     R"([{"salid":"0","salstring":"面议"},{"salid":"3","salstring":"2000-3000元"},)"
                     R"({"salid":"4","salstring":"3000-5000元"},{"salid":"3","salstring":"2000-3000元整"}])")));
    // Id "3" stands at rows 1 and 3, and the later one is selected.
    auto chooser = JobSalaryViewController::initWithDataWithSelectedData({}, "3");
    auto popup = openInPopup(chooser);
    ASSERT_TRUE(popupShown(popup));
    EXPECT_EQ(chooser->selectedIndex, 3);
    EXPECT_EQ(chooser->pickerView->selectedRowInComponent(0), 3);
    // Row 4 is one past the end and gives an empty title instead of failing.
    EXPECT_EQ(chooser->titleForRow(*chooser->pickerView, 4, 0), "");
    chooser->pickerView->spinToRow(2, 0);
    // The selection follows the wheel at once, before finishing.
    EXPECT_EQ(chooser->selectedIndex, 2);
    ui::Renderer::saveScreenshotIfRequested(*window, "salary-chooser");
    // Kept from before the finish, to compare with the answer afterwards.
    auto listed = std::any_cast<std::shared_ptr<IMPubSalaryLevelsDataModel>>(chooser->listData[2]->userData);
    ASSERT_TRUE(ui::drive::tap(*popup->finishBtn));
    settle();
    ASSERT_EQ(answers->answers.size(), 1u);
    auto level = std::any_cast<std::shared_ptr<IMPubSalaryLevelsDataModel>>(answers->answers.back());
    // Compares pointers, not texts: the answer is the very object in the list, so adding the unit
    // is visible through `listed` too.
    EXPECT_EQ(level, listed);
    EXPECT_EQ(listed->salstring, "3000-5000元/月");
}

TEST(WelfareIdTest, IdsMatchByIntegerValue) {
    struct Case {
        std::string text;
        int64_t id;
        bool same;
    };
    // The leading integer of the text is compared: spaces and zeros before it and letters after it
    // do not matter, so " 7", "07" and "7x" all equal 7. A text without digits matches nothing,
    // not even 0, while "0" does match 0.
    const Case cases[] = {{"7", 7, true},   {"07", 7, true},  {" 7", 7, true}, {"7x", 7, true},
                          {"", 0, false},   {"x", 0, false},  {"-", 0, false}, {"8", 7, false},
                          {"-3", -3, true}, {"0", 0, true}};
    for (const auto& c : cases)
        EXPECT_EQ(JobWelfareViewController::sameWelfareId(c.text, c.id), c.same) << '"' << c.text << '"';
}
