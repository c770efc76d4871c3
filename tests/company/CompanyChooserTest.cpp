/*
 * Exercises the choosers of the company screens against an HTTP peer: single-choice lists, lists
 * with check boxes and a grid of welfare buttons. A test builds a chooser with ids already chosen
 * and a recording delegate, shows it, taps rows or buttons, and reads what the delegate received.
 * Item screens report a list of options with their item index, while the simple lists report a
 * std::any with a type number. A test that needs a special reply queues it before it builds the
 * chooser.
 */
#include "company/choosers/JobCompanyTradeViewController.h"
#include "company/choosers/JobCompanyWelfareViewController.h"
#include "company/choosers/JobTradeViewController.h"
#include "company/items/JobCompanyCommonViewController.h"
#include "company/rows/JobCompanySettingTableViewCell.h"
#include "net/location/IMPubDictionaryModels.h"
#include "foundation/Bundle.h"
#include "publishing/choosers/JobWelfareViewController.h"
#include "render/Renderer.h"
#include "settings/options/IMSettingOptionItem.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "widgets/popup/IMPopupView.h"
#include "widgets/simplelist/JobMutableSelectCell.h"

#include "tests/company/CompanyFixture.h"

#include <any>

namespace {

// What the editor hears from an item screen.
class ChooserEditorEar : public JobCompanyUpdateDelegate {
public:
    void updateTypeItemDataIndex(const JobCompanyOptions& list, int64_t index) override {
        lists.push_back(list);
        indexes.push_back(index);
    }
    std::vector<JobCompanyOptions> lists;
    std::vector<int64_t> indexes;
};

// Hears the simple lists. The payload stays a std::any because each list answers with its own
// type; a test must any_cast to exactly that type, or std::bad_any_cast is thrown.
class ChooserListEar : public JobSimpleListDelegate {
public:
    void selectedFinishWithType(const std::any& data, long type) override {
        answers.push_back(data);
        types.push_back(type);
    }
    std::vector<std::any> answers;
    std::vector<long> types;
};

// Reduces a list to its ids so that whole lists can be compared at once. A null pointer becomes
// "null" and an option without an id becomes "-", so both keep their place in the result.
std::vector<std::string> chooserIds(const JobCompanyOptions& list) {
    std::vector<std::string> ids;
    for (const auto& item : list) ids.push_back(item ? item->optionId.value_or("-") : "null");
    return ids;
}

// Wraps a result in two layers of JSON: respData is a string that itself holds JSON. For "[]" the
// reply is {"respCode":0,"respData":"{\"resultcode\":0,\"result\":[]}"}.
std::string chooserEnvelope(const std::string& resultJson) {
    return R"({"respCode":0,"respData":")" + [&] {
        std::string escaped;
        // The inner text is joined first and then escaped as a whole. Quotes are the one character
        // escaped, so resultJson has to come without backslashes or line breaks.
        for (char c : R"({"resultcode":0,"result":)" + resultJson + "}") {
            if (c == '"') escaped += '\\';
            escaped += c;
        }
        return escaped;
    }() + "\"}";
}

std::string chooserText(const char* key) { return fd::Bundle::main().localizedString(key); }

}  // namespace

class CompanyChooserTest : public CompanyTest {
protected:
    // Index, delegate and earlier choices are set before the screen is shown, so that loading can
    // already mark the chosen options. They carry a real id but the name "x", which shows that
    // marking goes by the id.
    template <class Screen>
    std::shared_ptr<Screen> itemScreen(int64_t index, std::vector<const char*> chosen) {
        auto screen = std::make_shared<Screen>();
        screen->itemIndex = index;
        screen->delegate = ear;
        for (const char* id : chosen) screen->selectedListData.push_back(IMSettingOptionItem::withIdName(id, "x"));
        return screen;
    }
    // No title and a height of 0 leave both to the chooser, which is why the tests can check them.
    // When the chooser's load fails, the pop-up returned here is not shown.
    std::shared_ptr<IMPopupView> inPopup(const std::shared_ptr<ui::ViewController>& screen) {
        auto popup = IMPopupView::initWithViewControllerTitleContentHeight(screen, std::nullopt, 0);
        settle();
        return popup;
    }
    // A pop-up counts as shown while it has a window; a null pointer reads as not shown.
    static bool shown(const std::shared_ptr<IMPopupView>& popup) { return popup && popup->window(); }

    std::shared_ptr<ChooserEditorEar> ear = std::make_shared<ChooserEditorEar>();
};

// One screen class serves both items: index 2 loads the natures, and 3 loads the sizes, as does 0.
// Rows count from 0 and the ids here from 1, so tapping row 2 must answer id 3.
TEST_F(CompanyChooserTest, CommonItemIsNatureOrSizeByIndex) {
    struct Case {
        int64_t index;
        const char* path;
        std::string title;
        size_t rows;
        int tapRow;
        std::string id, name;
    } cases[] = {
        {2, "/doduzor/forwarding/getnob", "公司性质", 6, 0, "1", "私营企业"},
        {3, "/doduzor/forwarding/getcompanysize", "公司规模", 6, 2, "3", "50-99人"},
        {0, "/doduzor/forwarding/getcompanysize", "公司规模", 6, 1, "2", "10-49人"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        // Only lists is cleared, so its size counts the reports of this case. The indexes keep
        // growing, which is why they are read with back().
        ear->lists.clear();
        // Two cases ask the same path, so the request log is emptied to let each count its own
        // request.
        http.clearRequests();
        // The row holds the second option: it is marked, the server's order stays.
        auto screen = itemScreen<JobCompanyCommonViewController>(c.index, {"2"});
        auto popup = inPopup(screen);
        EXPECT_EQ(asked(c.path), 1u);
        ASSERT_TRUE(shown(popup));
        EXPECT_EQ(popup->titleLabel->text(), c.title);
        // Six rows of 43 make 258, and the title bar comes on top of that.
        EXPECT_DOUBLE_EQ(popup->popupViewHeight(), c.rows * 43.0 + IMPopupView::kTitleBarHeight);
        ASSERT_EQ(screen->listView->numberOfRowsInSection(0), static_cast<int>(c.rows));
        auto* marked = dynamic_cast<JobCompanySettingTableViewCell*>(screen->listView->cellForRowAtIndexPath({0, 1}));
        ASSERT_TRUE(marked);
        EXPECT_EQ(marked->accessoryType, ui::TableViewCellAccessoryType::Checkmark);
        EXPECT_EQ(screen->listView->cellForRowAtIndexPath({0, 0})->accessoryType, ui::TableViewCellAccessoryType::None);
        if (c.index == 2) ui::Renderer::saveScreenshotIfRequested(*window, "company-chooser-popup");
        ASSERT_TRUE(ui::drive::selectRow(*screen->listView, {0, c.tapRow}));
        settle();
        // One tap both reports and closes. The report holds a single option, so the new choice
        // replaces the earlier "2" and is not added to it.
        ASSERT_EQ(ear->lists.size(), 1u);
        EXPECT_EQ(ear->indexes.back(), c.index);
        ASSERT_EQ(ear->lists.back().size(), 1u);
        EXPECT_EQ(ear->lists.back()[0]->optionId, c.id);
        EXPECT_EQ(ear->lists.back()[0]->optionName, c.name);
        EXPECT_FALSE(shown(popup));
    }
}

TEST_F(CompanyChooserTest, TradesAtMostThreeMarkedFirst) {
    // Counted before the screen exists, because the check below is on the difference.
    const size_t shows = usageEvents("tjob_qyzl_gshy_show-0").size();
    auto screen = itemScreen<JobCompanyTradeViewController>(1, {"5", "7"});
    auto popup = inPopup(screen);
    ASSERT_TRUE(shown(popup));
    EXPECT_EQ(usageEvents("tjob_qyzl_gshy_show-0").size(), shows + 1);
    EXPECT_EQ(popup->titleLabel->text(), "公司行业");
    ASSERT_TRUE(popup->finishBtn);
    // The chosen trades 5 and 7 are moved to rows 0 and 1, which makes row 2 the first unmarked
    // one. The taps below rely on this.
    EXPECT_EQ(chooserIds(screen->listData).front(), "5");
    EXPECT_EQ(chooserIds(screen->listData)[1], "7");
    EXPECT_EQ(screen->selectedNum, 2);
    // Fetches the cell anew for each check, since a row's cell may be replaced, and lays it out
    // before reading the button. A missing cell, or one of another class, reads as unchecked.
    auto checked = [&](int row) {
        auto* cell = dynamic_cast<JobMutableSelectCell*>(screen->listView->cellForRowAtIndexPath({0, row}));
        if (cell) cell->layoutIfNeeded();
        return cell && cell->checkButton->isSelected();
    };
    EXPECT_TRUE(checked(0));
    EXPECT_FALSE(checked(2));

    // A third is marked; a fourth is refused; unmarking one makes room again.
    ASSERT_TRUE(ui::drive::selectRow(*screen->listView, {0, 2}));
    EXPECT_TRUE(checked(2));
    EXPECT_EQ(screen->selectedNum, 3);
    ASSERT_TRUE(ui::drive::selectRow(*screen->listView, {0, 3}));
    EXPECT_FALSE(checked(3));
    EXPECT_EQ(hint(), chooserText("company_trade_msg"));
    // Gives the hint about the limit time to go before the next taps.
    ui::drive::advance(3);
    ASSERT_TRUE(ui::drive::selectRow(*screen->listView, {0, 0}));
    EXPECT_FALSE(checked(0));
    ASSERT_TRUE(ui::drive::selectRow(*screen->listView, {0, 3}));
    EXPECT_TRUE(checked(3));
    ui::Renderer::saveScreenshotIfRequested(*window, "company-trade-popup");

    ASSERT_TRUE(ui::drive::tap(*popup->finishBtn));
    settle();
    ASSERT_EQ(ear->lists.size(), 1u);
    EXPECT_EQ(ear->indexes.back(), 1);
    // Trade 5 was unmarked, so the answer starts with 7 from row 1, followed by the trades of rows
    // 2 and 3. Their ids are read from the list because they depend on the peer's data.
    const std::vector<std::string> expected{"7", screen->listData[2]->optionId.value(), screen->listData[3]->optionId.value()};
    EXPECT_EQ(chooserIds(ear->lists.back()), expected);
    EXPECT_FALSE(ear->lists.back()[0]->isSelected);  // copies: id and name only
    EXPECT_FALSE(shown(popup));
}

TEST_F(CompanyChooserTest, TradesConfirmedEmptyAreRefusedAfterTheEvent) {
    auto screen = itemScreen<JobCompanyTradeViewController>(1, {"1"});
    auto popup = inPopup(screen);
    ASSERT_TRUE(shown(popup));
    // Trade 1 was chosen beforehand and so stands in row 0; this tap unmarks it and leaves nothing
    // chosen.
    ASSERT_TRUE(ui::drive::selectRow(*screen->listView, {0, 0}));
    EXPECT_EQ(screen->selectedNum, 0);
    const size_t finishes = usageEvents("tjob_qyzl_gshyfinish_click-0").size();
    ASSERT_TRUE(ui::drive::tap(*popup->finishBtn));
    settle();
    // The finish event is counted although the empty choice is refused. The delegate hears nothing
    // and the pop-up stays, so the user can still choose.
    EXPECT_EQ(usageEvents("tjob_qyzl_gshyfinish_click-0").size(), finishes + 1);
    EXPECT_EQ(hint(), chooserText("company_trade_error"));
    EXPECT_TRUE(ear->lists.empty());
    EXPECT_TRUE(shown(popup));
}

TEST_F(CompanyChooserTest, CompanyTypeIsOneTapWithTheFirstIdMarked) {
    auto answers = std::make_shared<ChooserListEar>();
    auto list = JobTradeViewController::initWithDataWithSelectedData({}, {"3", "1"});
    list->jobSimpleListDelegate = answers;
    auto popup = inPopup(list);
    ASSERT_TRUE(shown(popup));
    EXPECT_EQ(popup->titleLabel->text(), chooserText("company_type"));
    // The company types, as the type chooser sends them.
    ASSERT_EQ(list->listData.size(), 11u);
    std::vector<bool> marks;
    for (const auto& row : list->listData) marks.push_back(row->isSelected);
    // Of the two ids given, 3 and 1, only the first is marked. It is marked in its own place, the
    // third row; chosen types are not moved to the front as the trades are.
    EXPECT_EQ(marks, (std::vector<bool>{false, false, true, false, false, false, false, false, false, false, false}));
    // Eleven rows of 44 ask for 484, and sheetHeightFor turns that into the height of the sheet.
    EXPECT_DOUBLE_EQ(popup->popupViewHeight(), IMPopupView::sheetHeightFor(11 * 44.0));

    ASSERT_TRUE(ui::drive::selectRow(*list->listView, {0, 4}));
    settle();
    // The type number tells the delegate which list answered: 212 here, 202 for the welfare list.
    ASSERT_EQ(answers->types, std::vector<long>{212});
    // Two casts are needed: the payload is a vector of rows, and the chosen model sits in the
    // row's userData, which is a std::any again.
    auto rows = std::any_cast<JobSimpleListViewController::Rows>(answers->answers.back());
    ASSERT_EQ(rows.size(), 1u);
    auto trade = std::any_cast<std::shared_ptr<JobBaseKeyValueModel>>(rows[0]->userData);
    EXPECT_EQ(trade->id, "5");
    EXPECT_EQ(trade->name, "酒吧");
    EXPECT_FALSE(shown(popup));

    // An empty list is a failure: a hint and no pop-up.
    http.enqueue("GET", "/doduzor/forwarding/getjobtypelist", peer::HttpReply::json(chooserEnvelope("[]")));
    auto failing = JobTradeViewController::initWithDataWithSelectedData({}, {});
    auto none = inPopup(failing);
    EXPECT_FALSE(shown(none));
    EXPECT_EQ(hint(), chooserText("company_error_type_request"));
}

TEST_F(CompanyChooserTest, WelfareListRowsAreCheckBoxes) {
    auto answers = std::make_shared<ChooserListEar>();
    auto list = JobWelfareViewController::initWithDataWithSelectedData({}, {"3"});
    list->jobSimpleListDelegate = answers;
    auto popup = inPopup(list);
    ASSERT_TRUE(shown(popup));
    EXPECT_EQ(popup->titleLabel->text(), chooserText("job_quick_welfare_title"));
    auto* third = dynamic_cast<JobMutableSelectCell*>(list->listView->cellForRowAtIndexPath({0, 2}));
    ASSERT_TRUE(third);
    EXPECT_TRUE(third->checkButton->isSelected());
    // The box takes no touches of its own. Selecting the row toggles it, so one tap cannot count
    // twice.
    EXPECT_FALSE(third->checkButton->isUserInteractionEnabled());
    // The title follows the check box.
    EXPECT_GT(third->titleLabel->frame().x(), third->checkButton->frame().maxX());
    ASSERT_TRUE(ui::drive::selectRow(*list->listView, {0, 2}));
    ui::drive::advance(0.1);
    EXPECT_FALSE(third->checkButton->isSelected());
    ASSERT_TRUE(ui::drive::tap(*popup->finishBtn));
    settle();
    ASSERT_EQ(answers->types, std::vector<long>{202});
    // Unlike the trades, an empty choice is accepted here. The payload is a vector of welfare
    // models, not of rows.
    EXPECT_TRUE(std::any_cast<std::vector<std::shared_ptr<IMPubWelfareDataModel>>>(answers->answers.back()).empty());
}

TEST_F(CompanyChooserTest, WelfareGridPlacesItsCheckBoxBelowTheRows) {
    // The expected checkY values follow 35 + 48 * (options / 3 + 1) in whole numbers. Seven
    // options give 35 + 48 * 3 = 179. Six fill exactly two rows but still leave room for a third,
    // so they give 179 as well; none gives 83 and ten give 227.
    struct Case {
        int options;
        double checkY;
    } cases[] = {{6, 179}, {7, 179}, {0, 83}, {10, 227}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        // Options are numbered from 1, with a comma before each one but the first; no options give
        // "[]".
        std::string list = "[";
        for (int i = 1; i <= c.options; ++i)
            list += (i > 1 ? "," : "") + std::string(R"({"welfareid":)") + std::to_string(i) +
                    R"(,"welfarestring":"福利)" + std::to_string(i) + "\"}";
        list += "]";
        http.enqueue("GET", "/doduzor/forwarding/getwelfare", peer::HttpReply::json(chooserEnvelope(list)));
        auto grid = itemScreen<JobCompanyWelfareViewController>(4, {"2"});
        nav->pushViewController(grid, false);
        settle();
        // The check box is there even for an empty list, which this grid takes as a valid reply.
        ASSERT_TRUE(grid->checkBtn);
        EXPECT_DOUBLE_EQ(grid->checkBtn->frame().y(), c.checkY);
        ASSERT_EQ(grid->btnArray.size(), static_cast<size_t>(c.options));
        // Three columns share the width that remains after a margin of 15 on each side and two
        // gaps of 10.
        const double w = (ui::Screen::main().bounds().width() - 50) / 3;
        // Button 4 is the second in the second row, so x is 15 + w + 10 and y is 35 + 48. The
        // guard keeps the case without options from reading past the end of btnArray.
        if (c.options >= 5) {
            EXPECT_EQ(grid->btnArray[4]->frame(), ui::Rect(w + 10 + 15, 48 + 35, w, 38));
            EXPECT_TRUE(grid->btnArray[1]->isSelected());
            EXPECT_FALSE(grid->btnArray[0]->isSelected());
        }
        // Back to the root, so that each case pushes its grid onto the same stack.
        nav->popViewController(false);
        settle();
    }
}

TEST_F(CompanyChooserTest, WelfareGridSynchroniseAsksAndTravelsWithTheChoice) {
    auto grid = itemScreen<JobCompanyWelfareViewController>(4, {});
    nav->pushViewController(grid, false);
    settle();
    ASSERT_EQ(grid->btnArray.size(), 10u);
    // Nothing chosen: the check box refuses without asking.
    ASSERT_TRUE(ui::drive::tap(*grid->checkBtn));
    EXPECT_FALSE(grid->checkBtn->isSelected());
    EXPECT_EQ(hint(), "必须选择一项福利!");
    EXPECT_FALSE(IMUIUtility::currentAlert());
    ui::drive::advance(3);

    // Button 2 is tapped before button 0, yet the answer below lists id 1 before id 3: choices are
    // reported in grid order, not in the order of the taps.
    ASSERT_TRUE(ui::drive::tap(*grid->btnArray[2]));
    ASSERT_TRUE(ui::drive::tap(*grid->btnArray[0]));
    ASSERT_TRUE(ui::drive::tap(*grid->checkBtn));
    ASSERT_TRUE(IMUIUtility::currentAlert());
    EXPECT_EQ(IMUIUtility::currentAlert()->title(), chooserText("setting_company_welfare"));
    ASSERT_TRUE(ui::drive::tapAlertButton(chooserText("Cancel")));
    // The box follows the answer to the alert and not the tap: Cancel leaves it off, Confirm turns
    // it on.
    ui::drive::advance(0.5);
    EXPECT_FALSE(grid->checkBtn->isSelected());
    ASSERT_TRUE(ui::drive::tap(*grid->checkBtn));
    // Counted while the alert is already up, so the one added event belongs to confirming and not
    // to showing the alert.
    const size_t shows = usageEvents("tjob_qyzl_gsfldan_show-0").size();
    ASSERT_TRUE(ui::drive::tapAlertButton(chooserText("Confirm")));
    ui::drive::advance(0.5);
    EXPECT_TRUE(grid->checkBtn->isSelected());
    EXPECT_EQ(usageEvents("tjob_qyzl_gsfldan_show-0").size(), shows + 1);
    // Turning it off asks nothing (no new alert).
    auto* answered = IMUIUtility::currentAlert();
    ASSERT_TRUE(ui::drive::tap(*grid->checkBtn));
    EXPECT_EQ(IMUIUtility::currentAlert(), answered);
    EXPECT_FALSE(grid->checkBtn->isSelected());
    ASSERT_TRUE(ui::drive::tap(*grid->checkBtn));
    ASSERT_TRUE(ui::drive::tapAlertButton(chooserText("Confirm")));
    ui::drive::advance(0.5);

    ui::Renderer::saveScreenshotIfRequested(*window, "company-welfare-grid");
    ASSERT_TRUE(ui::drive::tap(*grid->doneButton));
    settle();
    ASSERT_EQ(ear->lists.size(), 1u);
    const auto& list = ear->lists.back();
    // Two welfares and one extra entry. The checked box travels as the last option, with
    // isSelected 1 and neither id nor name, so whoever reads the list tells it from a welfare by
    // the missing id.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]->optionId, "1");
    EXPECT_EQ(list[1]->optionId, "3");
    EXPECT_FALSE(list[2]->optionId);
    EXPECT_FALSE(list[2]->optionName);
    EXPECT_EQ(list[2]->isSelected, 1);
    // The done button also closes the grid, which leaves the root on top.
    EXPECT_EQ(nav->topViewController(), nav->viewControllers().front().get());
}
