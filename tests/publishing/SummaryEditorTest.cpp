/*
 * Drives the summary editor through a real window and navigation stack, with input, taps and time
 * supplied by the ui::drive helpers. The fixture puts a plain root controller at the bottom of the
 * stack, and open() pushes an editor over it whose delegate records what it is told. A test then
 * reads the outcome from three places: the recorded summaries, the controller on top of the stack
 * and the hint text. Since pushes, pops and keyboard moves take simulated time, the clock is
 * advanced or settled before their results are checked.
 */
#include "foundation/Bundle.h"
#include "foundation/Clock.h"
#include "foundation/Text.h"
#include "publishing/rows/JobQuickPublishSummayViewController.h"
#include "render/Renderer.h"
#include "ui/Driver.h"
#include "ui/Keyboard.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Window.h"
#include "widgets/IMUIUtility.h"

#include "tests/support/FreshHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

// Keeps each delivery as its own entry, so a test can tell one empty summary from no call at all.
class SummaryReceiver : public JobQuickPublishSummayDelegate {
public:
    void jobQuickPublishWithSummay(const std::string& summary) override { received.push_back(summary); }
    std::vector<std::string> received;
};

std::string summaryRepeat(const std::string& piece, size_t times) {
    std::string text;
    for (size_t i = 0; i < times; ++i) text += piece;
    return text;
}

class SummaryEditorTest : public ::testing::Test {
protected:
    // The window and the shared hint state are reset before the controllers are built, so nothing
    // shown by an earlier test is on view. The short advance lets the root appear before an editor
    // is pushed.
    void SetUp() override {
        home_ = freshTestHome("publishing", "summary");
        window = ui::drive::resetForTesting();
        IMUIUtility::resetForTesting();
        root = std::make_shared<IMBaseViewController>();
        nav = std::make_shared<ui::NavigationController>(root);
        window->setRootViewController(nav);
        ui::drive::advance(0.1);
    }
    // The hint and the clock are process-wide and outlive the fixture, so both are put back before
    // the next test.
    void TearDown() override {
        IMUIUtility::resetForTesting();
        fd::setClock(nullptr);
        std::filesystem::remove_all(home_);
    }
    // The editor pushed over the root with DESCRIPTION, told to RECEIVER.
    std::shared_ptr<JobQuickPublishSummayViewController> open(const std::optional<std::string>& description) {
        auto editor = JobQuickPublishSummayViewController::initWithSummay(description);
        // Set before the push, so the editor has its receiver from its first moment on screen. The
        // fixture owns the receiver for the whole test.
        editor->delegate = receiver;
        nav->pushViewController(editor, true);
        ui::drive::advance(0.5);
        return editor;
    }
    // Gives "" when no hint is on view, which is how the accepted cases check that nothing was
    // complained about.
    static std::string hint() { return IMUIUtility::hintView() ? IMUIUtility::hintView()->detailsLabelText() : ""; }
    static std::string text(const char* key) { return fd::Bundle::main().localizedString(key); }

    std::filesystem::path home_;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<IMBaseViewController> root;
    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<SummaryReceiver> receiver = std::make_shared<SummaryReceiver>();
};

}  // namespace

// Length and emptiness are judged on the raw text in UTF-16 units, and line breaks are removed
// only from what is delivered. So 1,998 units plus "\r\n" make exactly 2,000 and pass, arriving as
// 1,332 letters, while "\r\nx" makes 2,001 and is refused although its cleaned text would be only
// 1,333. Likewise, a text of breaks alone is not empty and arrives as "".
TEST_F(SummaryEditorTest, DoneChecksTheLimitBeforeCleaning) {
    struct Case {
        std::string name;
        std::string pasted, typed;  // pasted in whole, then typed on top
        bool accepted;
        std::string hintKey;        // when refused
        std::string delivered;      // when accepted
    };
    const std::string full = summaryRepeat("a", 1999);
    // Leaves room for exactly two more units, so a typed "\r\n" reaches the limit and one further
    // letter passes it.
    const std::string breaks = summaryRepeat("ab\n", 666);  // 1,998 units, 666 of them line feeds
    const Case cases[] = {
        {"empty", "", "", false, "job_quick_summay_error0", ""},
        {"2,000 units", full, "z", true, "", full + "z"},
        {"2,001 units", full, "yz", false, "job_quick_summay_error", ""},
        {"2,000 with breaks", breaks, "\r\n", true, "", summaryRepeat("ab", 666)},
        {"2,001 with breaks", breaks, "\r\nx", false, "job_quick_summay_error", ""},
        {"only breaks", "", "\n\r\n", true, "", ""},
        {"blanks stay", "", " 负责 门店\t日常 ", true, "", " 负责 门店\t日常 "},
        {"2,000 Han", summaryRepeat("店", 1999), "长", true, "", summaryRepeat("店", 1999) + "长"},
        {"surrogate pairs count twice", summaryRepeat("😀", 1000), "a", false, "job_quick_summay_error", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A hint left by a refused case would otherwise be read as the result of the next one.
        IMUIUtility::resetForTesting();
        receiver->received.clear();
        auto editor = open(std::nullopt);
        if (!c.pasted.empty()) editor->summayView->setText(c.pasted);
        if (!c.typed.empty()) ui::drive::type(*editor->summayView, c.typed);
        ASSERT_TRUE(ui::drive::tap(*editor->saveButton));
        ui::drive::advance(0.5);
        if (c.accepted) {
            // Compares the whole list, so the summary must arrive exactly once; for "only breaks"
            // that is one empty string.
            EXPECT_EQ(receiver->received, std::vector<std::string>{c.delivered});
            EXPECT_EQ(nav->topViewController(), root.get());
            EXPECT_EQ(hint(), "");
        } else {
            EXPECT_TRUE(receiver->received.empty());
            EXPECT_EQ(nav->topViewController(), editor.get());
            EXPECT_EQ(hint(), text(c.hintKey.c_str()));
            // A refused editor stays on top, so it is popped here to let the next case start from
            // the root.
            nav->popViewController(false);
            ui::drive::advance(0.1);
        }
    }
}

TEST_F(SummaryEditorTest, BackLeavesTheCallerUntold) {
    auto editor = open(std::string("负责收银"));
    EXPECT_EQ(editor->summayView->text(), "负责收银");
    EXPECT_EQ(editor->title(), text("job_quick_summay_title"));
    EXPECT_EQ(editor->saveButton->currentTitle(), text("msg_done"));
    // Changes the text first, so that going back has an edit to discard.
    ui::drive::type(*editor->summayView, "和理货");
    editor->backAction();
    ui::drive::advance(0.5);
    EXPECT_EQ(nav->topViewController(), root.get());
    EXPECT_TRUE(receiver->received.empty());

    auto blank = open(std::nullopt);
    EXPECT_EQ(blank->summayView->text(), "");
    EXPECT_FALSE(blank->summayView->isFirstResponder());
}

TEST_F(SummaryEditorTest, KeyboardKeepsTheButtonAboveIt) {
    auto editor = open(std::string("负责收银"));
    // Measured before the keyboard comes up; the expected frames below are all derived from this
    // full height.
    const double height = editor->view()->bounds().height();
    const double keyboard = ui::Keyboard::shared().height();
    ui::drive::tap(*editor->summayView);
    ui::Keyboard::shared().show();
    ui::drive::settle();
    // With a 504-point view and a 216-point keyboard, the text view ends at 218, the line stands
    // at 228 and the button at 238, 50 points above the keyboard's top at 288.
    EXPECT_DOUBLE_EQ(editor->summayView->frame().maxY(), 10 + height - keyboard - 80);
    EXPECT_DOUBLE_EQ(editor->line->frame().y(), height - keyboard - 60);
    EXPECT_DOUBLE_EQ(editor->saveButton->frame().y(), height - keyboard - 50);
    ui::Keyboard::shared().hide();
    ui::drive::settle();
    // With the keyboard gone the same 504-point view gives a text height of 424 and the button at
    // 454.
    EXPECT_DOUBLE_EQ(editor->summayView->frame().height(), height - 80);
    EXPECT_DOUBLE_EQ(editor->saveButton->frame().y(), height - 50);

    // Off screen the editor no longer follows the keyboard.
    nav->popViewController(false);
    ui::drive::advance(0.1);
    ui::Keyboard::shared().show();
    ui::drive::settle();
    // The test still holds the popped editor, so its frame can be read: the button has kept its
    // place without a keyboard.
    EXPECT_DOUBLE_EQ(editor->saveButton->frame().y(), height - 50);
}

TEST_F(SummaryEditorTest, Screenshot) {
    open(std::string("负责门店日常运营，安排员工排班，处理顾客反馈。要求有一年以上零售管理经验，沟通能力强。"));
    auto image = ui::Renderer::render(*window);
    ASSERT_TRUE(image);
    ui::Renderer::saveScreenshotIfRequested(*window, "publishing_description_editor");
}
