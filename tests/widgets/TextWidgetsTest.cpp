/*
 * Checks the text widgets by their visible result: when a text view's placeholder shows, how
 * editing calls travel, and where the separator's label and lines stand. The text view is its own
 * delegate and passes calls on to textViewDelegate, so the forwarding tests put a recorder there.
 * Views that are edited or typed into are first added to the fixture's window.
 */
#include "WidgetTest.h"

#include "render/Renderer.h"
#include "widgets/text/IMTextFields.h"
#include "widgets/text/IMTextView.h"

#include <functional>
#include <vector>

namespace {
using TextWidgetsTest = WidgetTest;

// Answers one question, and with false, the opposite of the result expected without a delegate. A
// false therefore proves that the delegate was asked.
struct UrlOnly : IMTextViewDelegate {
    int urlAsks = 0;
    bool shouldInteractWithURLInRange(ui::TextView&, const std::string&, ui::TextRange) override {
        ++urlAsks;
        return false;
    }
};

TEST_F(TextWidgetsTest, PlaceholderFollowsTextAndEditing) {
    auto view = IMTextView::initWithFrame({0, 0, 200, 100});
    window->addSubview(view);
    view->setPlaceholder("请输入职位描述");
    EXPECT_EQ(view->placeholderFontSize(), 13);
    EXPECT_EQ(view->placeholderColor(), ui::Color::rgba(0.8, 0.8, 0.8, 0.8));
    view->setText("有内容");
    EXPECT_TRUE(view->placeholderLabel->isHidden());
    view->setText("");
    EXPECT_FALSE(view->placeholderLabel->isHidden());
    // Editing starts: gone at once; ends empty: back.
    ASSERT_TRUE(view->becomeFirstResponder());
    EXPECT_TRUE(view->placeholderLabel->isHidden());
    view->resignFirstResponder();
    EXPECT_FALSE(view->placeholderLabel->isHidden());
}

// However the view is made, it is its own delegate: the hint goes as editing starts and the
// outside delegate hears the editing; a delegate set before it goes into a view is kept.
TEST_F(TextWidgetsTest, EveryWayOfMakingTheViewForwardsItsEditing) {
    struct Log : IMTextViewDelegate {
        int began = 0, changes = 0;
        void textViewDidBeginEditing(ui::TextView&) override { ++began; }
        void textViewDidChange(ui::TextView&) override { ++changes; }
    };
    const std::vector<std::function<std::shared_ptr<IMTextView>()>> makers = {
        [] { return IMTextView::initWithFrame({0, 0, 200, 100}); },
        [] { return ui::make<IMTextView>(ui::Rect{0, 0, 200, 100}); },
    };
    for (size_t i = 0; i < makers.size(); ++i) {
        auto view = makers[i]();
        auto log = std::make_shared<Log>();
        view->textViewDelegate = log;
        view->setPlaceholder("请输入职位描述");
        window->addSubview(view);
        // Two typed characters must give one begin call and two change calls.
        EXPECT_EQ(ui::drive::type(*view, "ab"), 2u) << i;
        EXPECT_TRUE(view->placeholderLabel->isHidden()) << i;
        EXPECT_EQ(log->began, 1) << i;
        EXPECT_EQ(log->changes, 2) << i;
        // Taken out so that the view of the next round has the window to itself.
        view->removeFromSuperview();
    }
    // A plain delegate with no overrides; the check at the end compares identity, not behaviour.
    struct Own : ui::TextViewDelegate {};
    auto own = std::make_shared<Own>();
    auto view = ui::make<IMTextView>(ui::Rect{0, 0, 200, 100});
    view->delegate = own;
    window->addSubview(view);
    EXPECT_EQ(view->delegate.lock(), own);
}

TEST_F(TextWidgetsTest, LongPlaceholderWrapsWithinTheView) {
    auto view = IMTextView::initWithFrame({0, 0, 120, 100});
    view->setPlaceholder("这是一段很长很长的占位文字，它应该在视图的宽度之内换行显示");
    view->layoutIfNeeded();
    auto f = view->placeholderLabel->frame();
    EXPECT_EQ(f.x(), 5);
    EXPECT_EQ(f.y(), 5);
    EXPECT_LE(f.width(), 120);
    // A height above 20 shows that the 13-point hint took more than one line.
    EXPECT_GT(f.height(), 20);
}

TEST_F(TextWidgetsTest, ForwardingAsksOnlyWhatTheDelegateAnswers) {
    auto view = IMTextView::initWithFrame({0, 0, 200, 100});
    auto outside = std::make_shared<UrlOnly>();
    view->textViewDelegate = outside;
    EXPECT_FALSE(view->shouldInteractWithURLInRange(*view, "http://a.test", {0, 1}));
    // UrlOnly does not implement this question, so the answer falls back to true and urlAsks stays
    // at 1.
    EXPECT_TRUE(view->shouldInteractWithTextAttachmentInRange(*view, {0, 1}));
    EXPECT_EQ(outside->urlAsks, 1);
    // With no outside delegate the URL question falls back to true as well.
    view->textViewDelegate.reset();
    EXPECT_TRUE(view->shouldInteractWithURLInRange(*view, "http://a.test", {0, 1}));
}

TEST_F(TextWidgetsTest, SeparatorCentresItsTextBetweenTwoLines) {
    auto sep = ui::make<IMSeparatorTextView>(ui::Rect{0, 0, 300, 20});
    sep->text = "其他方式登录";
    sep->textColor = ui::Color::black();
    window->addSubview(sep);
    sep->layoutIfNeeded();
    double lw = sep->label().frame().width();
    // The label is 10 wider than its text, 5 on either side. With lw = 110 the text is 100 wide,
    // so x = (300 - 100) * 0.5 - 5 = 95, which leaves 95 on the right too.
    EXPECT_DOUBLE_EQ(sep->label().frame().x(), (300 - (lw - 10)) * 0.5 - 5);
    // The left line runs from the view's edge to the start of the label; the right line ends at
    // the far edge, 300.
    EXPECT_EQ(sep->leftLine().frame(), (ui::Rect{0, 9.5, sep->label().frame().x(), 0.5}));
    EXPECT_DOUBLE_EQ(sep->rightLine().frame().maxX(), 300);
    // Without a line colour the lines are "#9f9791".
    auto image = sep->leftLine().image();
    ASSERT_TRUE(image);
    auto pixel = image->pixel(2, 0);
    ASSERT_TRUE(pixel);
    EXPECT_NEAR(pixel->r, 0x9f / 255.0, 0.02);
    EXPECT_NEAR(pixel->g, 0x97 / 255.0, 0.02);

    auto tagged = ui::make<IMCustomTextField>(ui::Rect{0, 0, 100, 30});
    tagged->identifierTag = "phone";
    EXPECT_EQ(tagged->contentVerticalAlignment(), ui::ContentVerticalAlignment::Center);
    IMCustomLable label({0, 0, 100, 20}, "跟进");
    EXPECT_EQ(label.font().pointSize, 14);
    EXPECT_EQ(label.textColor(), ui::Color::whiteColor());
}
}  // namespace
