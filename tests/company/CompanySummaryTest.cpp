/*
 * Tests the company introduction editor on a real navigation stack: a screen is opened with or
 * without a text, edited, and left by the back action or the confirm button. Going back with a
 * changed text raises an alert; its save choice and the confirm button hand the text to the
 * delegate as a one-item list with the screen's index, while its cancel choice leaves without a
 * call. Pushes, pops, alerts and the keyboard need settle() before the stack or frames are read.
 */
#include "company/items/JobCompanySummaryViewController.h"
#include "render/Renderer.h"
#include "settings/options/IMSettingOptionItem.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/Screen.h"

#include "tests/company/CompanyFixture.h"
#include "tests/support/SettledStack.h"

namespace {

// Keeps each hand-back; lists and indexes grow together, so equal positions belong to the same
// call.
class SummaryEditorEar : public JobCompanyUpdateDelegate {
public:
    void updateTypeItemDataIndex(const JobCompanyOptions& list, int64_t index) override {
        lists.push_back(list);
        indexes.push_back(index);
    }
    std::vector<JobCompanyOptions> lists;
    std::vector<int64_t> indexes;
};

}  // namespace

class CompanySummaryTest : public CompanyTest {
protected:
    void TearDown() override {
        ui::Keyboard::shared().resetForTesting();
        CompanyTest::TearDown();
    }
    // nullopt hands over no item at all, while an empty string hands over an item with an empty
    // name.
    std::shared_ptr<JobCompanySummaryViewController> open(std::optional<std::string> summary) {
        auto screen = std::make_shared<JobCompanySummaryViewController>();
        // The screen must return this index unchanged with its result; the save test expects 6
        // again.
        screen->itemIndex = 6;
        screen->delegate = ear;
        // The text travels as the option's name, in this direction and on the way back.
        if (summary) screen->selectedListData.push_back(IMSettingOptionItem::withIdName(std::nullopt, summary));
        // A push while the stack still moves (a pop at the alert's end) would be dropped.
        EXPECT_TRUE(settled::push(*nav, screen));
        settle();
        return screen;
    }
    bool onTop(const std::shared_ptr<JobCompanySummaryViewController>& screen) {
        return nav->topViewController() == screen.get();
    }
    std::shared_ptr<SummaryEditorEar> ear = std::make_shared<SummaryEditorEar>();
};

// What decides is the text, not whether something was typed: typing one character and deleting it
// gives the starting text again, so no question is asked.
TEST_F(CompanySummaryTest, LeavingUnchangedPopsAndChangedAsks) {
    struct Case {
        const char* name;
        std::optional<std::string> start;
        std::vector<std::string> typed;  // "" deletes one character
        bool asks;
    } cases[] = {
        {"nothing handed, nothing typed", std::nullopt, {}, false},
        {"typed and deleted back", std::nullopt, {"好", ""}, false},
        {"handed, then changed", std::string("老店"), {"铺"}, true},
        {"handed, unchanged", std::string("老店"), {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the alert of the previous case; otherwise the check for no alert could see an old
        // one.
        IMUIUtility::resetForTesting();
        auto screen = open(c.start);
        ASSERT_TRUE(screen->summayView->becomeFirstResponder());
        for (const auto& piece : c.typed) piece.empty() ? screen->summayView->deleteBackward()
                                                        : screen->summayView->insertText(piece);
        screen->backAction();
        settle();
        if (c.asks) {
            ASSERT_TRUE(IMUIUtility::currentAlert());
            EXPECT_EQ(IMUIUtility::currentAlert()->title(), "是否保存修改内容");
            // The screen stays in place until the alert is answered.
            EXPECT_TRUE(onTop(screen));
            ASSERT_TRUE(ui::drive::tapAlertButton("取消"));
            settle();
        } else {
            EXPECT_FALSE(IMUIUtility::currentAlert());
        }
        EXPECT_FALSE(onTop(screen));
        // Holds for every case: neither a plain exit nor the cancel choice may reach the delegate.
        EXPECT_TRUE(ear->lists.empty());
    }
}

TEST_F(CompanySummaryTest, SaveHandsBackTheTextAsTyped) {
    auto screen = open(std::string("老店"));
    EXPECT_TRUE(screen->promptLable->isHidden());
    ASSERT_TRUE(screen->summayView->becomeFirstResponder());
    // The leading space has to survive, since the text is handed back untrimmed.
    screen->summayView->insertText(" 新张");
    screen->summayView->insertText("\n");
    // The line break ends editing and stays in the text.
    EXPECT_FALSE(screen->summayView->isEditing());
    EXPECT_EQ(screen->summayView->text(), "老店 新张\n");
    screen->backAction();
    settle();
    ASSERT_TRUE(ui::drive::tapAlertButton("保存"));
    settle();
    ASSERT_EQ(ear->lists.size(), 1u);
    EXPECT_EQ(ear->indexes.back(), 6);
    ASSERT_EQ(ear->lists.back().size(), 1u);
    EXPECT_EQ(ear->lists.back()[0]->optionName, "老店 新张\n");
    EXPECT_FALSE(onTop(screen));

    // The confirm button hands back even the empty text.
    auto emptied = open(std::string("x"));
    ASSERT_TRUE(emptied->summayView->becomeFirstResponder());
    // Deleting the only character empties the text and must bring the placeholder back.
    emptied->summayView->deleteBackward();
    EXPECT_FALSE(emptied->promptLable->isHidden());
    // Taken as a baseline, so the check below counts the one event of this tap whatever was logged
    // earlier.
    const size_t done = usageEvents("tjob_qyzl_gsjjwc_click-0").size();
    // The confirm button saves directly, with no alert in between.
    ASSERT_TRUE(ui::drive::tap(*emptied->saveButton));
    settle();
    ASSERT_EQ(ear->lists.size(), 2u);
    EXPECT_EQ(ear->lists.back()[0]->optionName, "");
    EXPECT_EQ(usageEvents("tjob_qyzl_gsjjwc_click-0").size(), done + 1);
}

// These spellings count as empty for the placeholder, yet the field still contains them. One more
// character, as in "nulla", no longer matches and hides the placeholder.
TEST_F(CompanySummaryTest, NullSpellingsKeepThePlaceholder) {
    for (const char* text : {"(null)", "null", "NULL", ""}) {
        auto screen = open(std::string(text));
        EXPECT_FALSE(screen->promptLable->isHidden()) << text;
        EXPECT_EQ(screen->summayView->text(), text);
        ASSERT_TRUE(screen->summayView->becomeFirstResponder());
        screen->summayView->insertText("a");
        EXPECT_TRUE(screen->promptLable->isHidden()) << text;
        // Pops the screen directly instead of through backAction, so the changed text raises no
        // alert.
        nav->popViewController(false);
        settle();
    }
}

TEST_F(CompanySummaryTest, SamplesCycleAndTheKeyboardMovesTheButton) {
    auto screen = open(std::nullopt);
    const auto& samples = JobCompanySummaryViewController::sampleTexts();
    EXPECT_EQ(screen->msgLable->text(), samples[0]);
    EXPECT_EQ(screen->promptLable->text(), "80%求职者都想看，快填写");
    ui::Renderer::saveScreenshotIfRequested(*window, "company-introduction");
    // With five samples the taps show 1, 2, 3, 4, 0 and 1, so the sixth proves the wrap and leaves
    // indexNum at 1.
    for (int tap = 1; tap <= 6; ++tap) {
        ASSERT_TRUE(ui::drive::tap(*screen->changeButton));
        EXPECT_EQ(screen->msgLable->text(), samples[tap % 5]) << tap;
    }
    EXPECT_EQ(screen->indexNum, 1);

    // Built for the view's height when it loaded (the whole screen); the keyboard uses the height now.
    const double loaded = ui::Screen::main().bounds().height();
    EXPECT_DOUBLE_EQ(screen->summayView->frame().height(), loaded - 315);
    EXPECT_DOUBLE_EQ(screen->saveButton->frame().y(), loaded - 64 - 50);
    // Read after the push has settled, as the view may by now be lower than the screen it was
    // built for.
    const double height = screen->view()->bounds().height();
    ASSERT_TRUE(screen->summayView->becomeFirstResponder());
    settle();
    const double keyboard = ui::Keyboard::shared().height();
    // The text ends 80 points above the keyboard and the button starts 50 above it. With a height
    // of 603 and a keyboard of 216, that is 307 for the text height and 337 for the button's top.
    EXPECT_DOUBLE_EQ(screen->summayView->frame().height(), height - keyboard - 80);
    EXPECT_DOUBLE_EQ(screen->saveButton->frame().y(), height - keyboard - 50);
    screen->summayView->resignFirstResponder();
    settle();
    // Matches the first layout when the view is 64 lower than the screen: 667 - 315 and 603 - 251
    // both give 352.
    EXPECT_DOUBLE_EQ(screen->summayView->frame().height(), height - 251);
    EXPECT_DOUBLE_EQ(screen->saveButton->frame().y(), height - 50);
}
