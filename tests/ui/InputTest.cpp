/*
 * Drives text fields, text views, the keyboard, alert views and the progress HUD through simulated
 * taps, typing, drags and a test clock, then checks what the user would see and what delegates
 * hear. Most tests put a control in the fixture's window, act on it, and compare its text, ranges
 * or recorded calls with exact values. Small delegate structs write down each call, so order and
 * count are checked as well as the outcome. The keyboard is one shared object, so tests that loop
 * over cases end editing before the next round. Ranges are in UTF-16 units, while the strings
 * themselves are UTF-8.
 */
#include "UiTest.h"

#include "foundation/NotificationCenter.h"
#include "ui/AlertView.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/ProgressHUD.h"
#include "ui/TextField.h"
#include "ui/TextObserving.h"
#include "ui/TextView.h"

#include <cstdio>

using namespace ui;

using InputTest = UiTest;

namespace {
// Records the range before answering, so a refused edit also appears in the list. The limit looks
// at where the edit starts, not at the resulting length: typing at 10 is refused, while deleting
// the tenth character asks with {9, 1} and is allowed.
struct LimitTen : TextFieldDelegate {
    std::vector<TextRange> asked;
    bool shouldChangeCharacters(TextField&, TextRange r, const std::string&) override {
        asked.push_back(r);
        return r.location < 10;
    }
};
}  // namespace

TEST_F(InputTest, TypingAsksTheDelegateWithUtf16Ranges) {
    auto f = make<TextField>(Rect(10, 100, 200, 30));
    window->addSubview(f);
    auto d = std::make_shared<LimitTen>();
    f->delegate = d;
    // Twelve characters are typed and ten are taken. The last range asked about is {10, 0}, an
    // insertion at the end of ten one-unit characters, which the delegate refuses.
    EXPECT_EQ(drive::type(*f, "一二三四五六七八九十十一"), 10u);
    EXPECT_EQ(f->text(), "一二三四五六七八九十");
    EXPECT_EQ(d->asked.back(), (TextRange{10, 0}));
    EXPECT_TRUE(f->deleteBackward());
    EXPECT_EQ(d->asked.back(), (TextRange{9, 1}));
    EXPECT_EQ(f->text(), "一二三四五六七八九");
    f->setText("😀");  // one character, two UTF-16 units
    // Deleting backward removes a whole character, so the surrogate pair goes in one step and the
    // delegate sees length 2, not 1.
    EXPECT_TRUE(f->deleteBackward());
    EXPECT_EQ(d->asked.back(), (TextRange{0, 2}));
    EXPECT_EQ(f->text(), "");
}

// Composing text is part of text() but is also reported by markedTextRange(). Each new composition
// replaces the previous one, and a committed insertion replaces the whole of it.
TEST_F(InputTest, ComposingTextSitsAtTheEndUntilACandidateCommitsIt) {
    auto f = make<TextField>(Rect(10, 100, 200, 30));
    window->addSubview(f);
    EXPECT_EQ(Keyboard::shared().inputLanguage(), "en-US");
    // Marked text is refused until the field is first responder, so this call must come before
    // becomeFirstResponder().
    EXPECT_FALSE(f->setMarkedText("zh"));  // not editing
    ASSERT_TRUE(f->becomeFirstResponder());
    int changes = 0;
    auto token = fd::NotificationCenter::defaultCenter().observe(TextField::kTextDidChangeNotification, f.get(),
                                                                 [&](const fd::Notification&) { ++changes; });
    drive::type(*f, "中");
    EXPECT_TRUE(f->setMarkedText("w"));
    EXPECT_TRUE(f->setMarkedText("wen"));
    EXPECT_EQ(f->text(), "中wen");
    // "中" takes unit 0, so the three letters of "wen" start at 1. Deleting backward shortens the
    // composition to {1, 2} and leaves it open.
    EXPECT_EQ(f->markedTextRange(), (TextRange{1, 3}));
    EXPECT_TRUE(f->deleteBackward());
    EXPECT_EQ(f->text(), "中we");
    EXPECT_EQ(f->markedTextRange(), (TextRange{1, 2}));
    EXPECT_TRUE(f->insertText("文"));
    EXPECT_EQ(f->text(), "中文");
    EXPECT_FALSE(f->markedTextRange());
    // One notification for each edit: "中", "w", "wen", the deletion and the committed "文". The
    // refused "zh" came before the observer and changed nothing.
    EXPECT_EQ(changes, 5);
    // Setting the text by code while composing drops the composition, so no stale range is left
    // pointing into the new text.
    f->setMarkedText("a");
    f->setText("新");
    EXPECT_FALSE(f->markedTextRange());
}

TEST_F(InputTest, KeyboardAppearsWithItsHeightAndHidesWhenEditingEnds) {
    std::vector<std::string> names;
    // Holds the bounds from the latest notice, and becomes empty if that notice carried none, so
    // the comparison below also fails on a missing key.
    std::optional<Rect> bounds;
    auto& center = fd::NotificationCenter::defaultCenter();
    // The tokens must live as long as the test listens: an observation ends with its token, as the
    // text observer test below shows.
    std::vector<fd::ObserverToken> tokens;
    for (const char* n : {Keyboard::kWillShowNotification, Keyboard::kDidShowNotification,
                          Keyboard::kWillHideNotification, Keyboard::kDidHideNotification})
        tokens.push_back(center.observe(n, nullptr, [&](const fd::Notification& note) {
            names.push_back(note.name);
            bounds = Keyboard::rectFromUserInfo(note.userInfo, Keyboard::kBoundsKey);
        }));
    auto a = make<TextField>(Rect(10, 100, 200, 30)), b = make<TextField>(Rect(10, 140, 200, 30));
    window->addSubview(a);
    window->addSubview(b);
    drive::tap(*a);
    EXPECT_TRUE(a->isEditing());
    EXPECT_EQ(names, (std::vector<std::string>{"UIKeyboardWillShowNotification", "UIKeyboardDidShowNotification"}));
    EXPECT_EQ(bounds, Rect(0, 0, 320, 216));
    drive::tap(*b);  // focus moves: the keyboard stays, and tells it again
    EXPECT_FALSE(a->isEditing());
    EXPECT_TRUE(b->isEditing());
    EXPECT_EQ(names, (std::vector<std::string>{"UIKeyboardWillShowNotification", "UIKeyboardDidShowNotification",
                                               "UIKeyboardWillShowNotification", "UIKeyboardDidShowNotification"}));
    EXPECT_TRUE(Keyboard::shared().isVisible());
    // Ending editing in the window takes focus from whichever field has it, here b, and the
    // keyboard goes down with it.
    window->endEditing(true);
    EXPECT_FALSE(b->isEditing());
    EXPECT_FALSE(Keyboard::shared().isVisible());
    EXPECT_EQ(names.back(), "UIKeyboardDidHideNotification");
}

// Each editor tells its delegate that editing began before the keyboard posts its four show
// notices, so a screen that hears the keyboard knows what is edited: when the keyboard comes up
// (its frame from below the screen to its place) and when the focus moves to the other editor
// while it is up (the frame stays where it is), whichever editor comes first.
TEST_F(InputTest, TheKeyboardTellsOfItselfAfterTheEditorToldItsDelegate) {
    std::vector<std::string> heard;
    struct Field : TextFieldDelegate {
        std::vector<std::string>* heard;
        void textFieldDidBeginEditing(TextField&) override { heard->push_back("field began"); }
    };
    struct Text : TextViewDelegate {
        std::vector<std::string>* heard;
        void textViewDidBeginEditing(TextView&) override { heard->push_back("view began"); }
    };
    auto fieldLog = std::make_shared<Field>();
    fieldLog->heard = &heard;
    auto viewLog = std::make_shared<Text>();
    viewLog->heard = &heard;
    auto field = make<TextField>(Rect(10, 100, 200, 30));
    field->delegate = fieldLog;
    auto text = make<TextView>(Rect(10, 140, 200, 60));
    text->delegate = viewLog;
    window->addSubview(field);
    window->addSubview(text);

    // The two resting places of the keyboard as "x y width height". The screen is 568 points high
    // and the keyboard 216, so it sits at 568 - 216 = 352 when up and starts at 568, just below
    // the screen, when down.
    const std::string up = "0 352 320 216", down = "0 568 320 216";
    auto rect = [](const fd::Value& info, const char* key) {
        auto r = Keyboard::rectFromUserInfo(info, key);
        // A notice without the frame reads as "none", which matches neither place, so a missing
        // key fails the comparison with a readable text.
        char buf[64] = "none";
        if (r) std::snprintf(buf, sizeof buf, "%g %g %g %g", r->x(), r->y(), r->width(), r->height());
        return std::string(buf);
    };
    std::vector<fd::ObserverToken> tokens;
    for (const char* n : {Keyboard::kWillShowNotification, Keyboard::kWillChangeFrameNotification,
                          Keyboard::kDidShowNotification, Keyboard::kDidChangeFrameNotification})
        tokens.push_back(fd::NotificationCenter::defaultCenter().observe(n, nullptr, [&](const fd::Notification& note) {
            heard.push_back(note.name + " " + rect(note.userInfo, Keyboard::kFrameBeginKey) + " -> " +
                            rect(note.userInfo, Keyboard::kFrameEndKey));
        }));
    // The order of the names is part of the check: will show, will change frame, did show, did
    // change frame. All four carry the same begin and end frames.
    auto notices = [](const std::string& begin, const std::string& end) {
        std::vector<std::string> out;
        for (const char* n : {"UIKeyboardWillShowNotification", "UIKeyboardWillChangeFrameNotification",
                              "UIKeyboardDidShowNotification", "UIKeyboardDidChangeFrameNotification"})
            out.push_back(std::string(n) + " " + begin + " -> " + end);
        return out;
    };
    // Puts the editor's own message ahead of the notices. The end frame is up in both cases; what
    // differs is the begin frame, down when the keyboard rises and up when focus moves with it
    // already shown.
    auto expected = [&](const std::string& began, const std::string& begin) {
        std::vector<std::string> out{began};
        for (auto& n : notices(begin, up)) out.push_back(n);
        return out;
    };
    struct Order {
        const char* name;
        View* first;
        View* second;
        const char *firstBegan, *secondBegan;
    };
    // Both orders are run because the field and the view are separate editors, and each must speak
    // first both when it raises the keyboard and when it takes over one already up.
    for (const Order& order : {Order{"field, then view", field.get(), text.get(), "field began", "view began"},
                               Order{"view, then field", text.get(), field.get(), "view began", "field began"}}) {
        SCOPED_TRACE(order.name);
        // Drops anything posted while the keyboard went down at the end of the previous round, so
        // the list holds just what this tap caused.
        heard.clear();
        drive::tap(*order.first);
        EXPECT_EQ(heard, expected(order.firstBegan, down));
        heard.clear();
        drive::tap(*order.second);
        EXPECT_EQ(heard, expected(order.secondBegan, up));
        // The next round expects the keyboard to rise from below the screen, so it has to be down
        // again here.
        window->endEditing(true);
        EXPECT_FALSE(Keyboard::shared().isVisible());
    }
}

TEST_F(InputTest, ClearButtonShowsWhileEditingAndEmptiesTheField) {
    // Lets one test see both answers: with allow false a tap on the button leaves the text alone,
    // with true it empties the field.
    struct Refuse : TextFieldDelegate {
        bool allow = true;
        bool textFieldShouldClear(TextField&) override { return allow; }
    };
    auto f = make<TextField>(Rect(10, 100, 200, 30));
    f->setClearButtonMode(TextFieldViewMode::WhileEditing);
    auto d = std::make_shared<Refuse>();
    f->delegate = d;
    window->addSubview(f);
    drive::type(*f, "北京");
    drive::settle();
    ASSERT_TRUE(f->isClearButtonShown());
    EXPECT_TRUE(drive::isVisible(*f->clearButton()));
    // The field spans x from 10 to 210, and the button's right edge stays 6 points inside it, at
    // 204.
    EXPECT_EQ(drive::frameInWindow(*f->clearButton()).maxX(), 10 + 200 - 6);
    d->allow = false;
    drive::tap(*f->clearButton());
    EXPECT_EQ(f->text(), "北京");
    d->allow = true;
    drive::tap(*f->clearButton());
    EXPECT_EQ(f->text(), "");
    // The button needs both editing and some text. Here the field is still being edited but is
    // empty; further down it holds "x" but is no longer edited. It is hidden in both cases.
    EXPECT_FALSE(drive::isVisible(*f->clearButton()));
    EXPECT_TRUE(f->isEditing());
    window->endEditing(true);
    f->setText("x");
    drive::settle();
    EXPECT_FALSE(drive::isVisible(*f->clearButton()));  // only while editing
}

TEST_F(InputTest, TextObserversHearTypingClearingAndTextSetByCode) {
    auto f = make<TextField>(Rect(10, 100, 200, 30));
    auto other = make<TextField>(Rect(10, 140, 200, 30));
    f->setClearButtonMode(TextFieldViewMode::WhileEditing);
    window->addSubview(f);
    std::vector<std::string> heard;
    {
        // The token lives in this inner block on purpose. When the block ends the observation ends
        // too, so the later setText("after") adds no fifth entry.
        auto token = observeText(*f, [&](const std::string& text) { heard.push_back(text); });
        f->setText("销售");
        other->setText("not this one");
        drive::type(*f, "员");
        drive::settle();
        f->deleteBackward();
        drive::tap(*f->clearButton());
        // Four changes by four routes: set by code, typed, deleted, cleared by the button. The
        // text set on the other field is absent, because the observation belongs to one field.
        EXPECT_EQ(heard, (std::vector<std::string>{"销售", "销售员", "销售", ""}));
    }
    f->setText("after");
    EXPECT_EQ(heard.size(), 4u);
}

TEST_F(InputTest, SecureFieldsShowBulletsAndPlaceholderShowsWhenEmpty) {
    auto f = make<TextField>(Rect(0, 0, 100, 30));
    f->setPlaceholder("请输入密码");
    EXPECT_EQ(f->displayedText(), "请输入密码");
    f->setSecureTextEntry(true);
    // The same call that showed the placeholder now gives one bullet for each of the three
    // characters. The placeholder was readable because it was shown while the field was empty.
    f->setText("ab1");
    EXPECT_EQ(f->displayedText(), "\u2022\u2022\u2022");
}

TEST_F(InputTest, TextViewTypesLineBreaksAndTellsItsDelegate) {
    struct D : TextViewDelegate {
        int changes = 0;
        void textViewDidChange(TextView&) override { ++changes; }
    };
    auto t = make<TextView>(Rect(0, 100, 300, 100));
    window->addSubview(t);
    auto d = std::make_shared<D>();
    t->delegate = d;
    // Three characters, a line break and three more make 7. The break counts as a typed character,
    // and the delegate hears one change for each.
    EXPECT_EQ(drive::type(*t, "第一行\n第二行"), 7u);
    EXPECT_EQ(t->text(), "第一行\n第二行");
    EXPECT_EQ(d->changes, 7);
    t->setEditable(false);
    window->endEditing(true);
    // A view that is not editable takes no typed characters, so the count is 0 rather than a
    // partial number.
    EXPECT_EQ(drive::type(*t, "x"), 0u);
}

namespace {
// "w01 w02 ... wNN", each word three characters.
std::string words(int n) {
    // The total length is easy to work out for two-digit counts: words(60) is 60 * 3 characters
    // plus 59 spaces, the 239 that typing must report. Padding to two digits keeps every word
    // equally long up to 99.
    std::string out;
    for (int i = 1; i <= n; ++i) {
        char w[8];
        std::snprintf(w, sizeof w, "%sw%02d", i == 1 ? "" : " ", i);
        out += w;
    }
    return out;
}
}  // namespace

// The text view is a scroll view of its text: its content follows the text's height, typing
// keeps the caret's line (the last) in view within the box's frame, a drag scrolls back to the
// start, and deleting the text brings the content back within its end.
TEST_F(InputTest, TextViewScrollsToTheCaretAsItIsTypedAndByADrag) {
    auto t = make<TextView>(Rect(10, 100, 200, 80));
    window->addSubview(t);
    EXPECT_EQ(drive::type(*t, words(60)), 239u);
    EXPECT_EQ(t->frame(), Rect(10, 100, 200, 80));
    EXPECT_EQ(t->contentSize().height, t->sizeThatFits({200, 0}).height);
    EXPECT_GT(t->contentSize().height, 80);
    // The furthest offset is the content height less the box height of 80, so equality here means
    // the view is scrolled exactly to its end.
    EXPECT_EQ(t->contentOffset().y, t->contentSize().height - 80);
    TextView::Lines shown = t->visibleLines();
    ASSERT_FALSE(shown.shown.empty());
    EXPECT_LT(int(shown.shown.size()), shown.total);
    // Together with the check above, this says that some lines are hidden and that they are all
    // before the first one shown.
    EXPECT_EQ(shown.first + int(shown.shown.size()), shown.total);
    EXPECT_NE(shown.shown.back().find("w60"), std::string::npos) << shown.shown.back();
    EXPECT_NE(drive::dump(*window).find("w60\"]"), std::string::npos) << drive::dump(*window);
    // A new line moves the caret down: its line shows too.
    EXPECT_TRUE(t->insertText("\n"));
    Rect caret = t->caretRect();
    EXPECT_LE(caret.maxY(), t->bounds().maxY());
    EXPECT_GE(caret.y(), t->bounds().y());

    ASSERT_TRUE(drive::drag(*t, {0, 400}));
    // Moves the clock past the settling time, so the offset is read at rest and not while the
    // content may still be moving.
    drive::advance(ScrollView::kSettleDuration + 0.1);
    EXPECT_EQ(t->contentOffset().y, 0);
    shown = t->visibleLines();
    EXPECT_EQ(shown.first, 0);
    EXPECT_EQ(shown.shown.front().rfind("w01 w02", 0), 0u) << shown.shown.front();
    EXPECT_TRUE(t->isEditing());  // a drag is no tap

    // The offset was already 0 after the drag; the new text must keep it there, since content
    // shorter than the box leaves nothing to scroll.
    t->setText("short");
    EXPECT_EQ(t->contentOffset().y, 0);
    EXPECT_EQ(t->visibleLines().shown, std::vector<std::string>{"short"});
    EXPECT_LT(t->contentSize().height, 80);
}

// A short text leaves drags to what holds the text view (a list around it scrolls).
TEST_F(InputTest, ATextViewThatFitsLeavesDragsToItsSuperview) {
    auto outer = make<ScrollView>(Rect(0, 0, 320, 400));
    outer->setContentSize({320, 1000});
    window->addSubview(outer);
    auto t = make<TextView>(Rect(10, 100, 200, 80));
    t->setText("short");
    outer->addSubview(t);
    ASSERT_TRUE(drive::drag(*t, {0, -100}));
    // The drag is 100 points, but the test asks for more than 50, so it does not depend on how
    // much of the movement becomes scrolling.
    EXPECT_GT(outer->contentOffset().y, 50);
    EXPECT_EQ(t->contentOffset().y, 0);
}

// While edited a field draws the end of a long text beside the caret; at rest it draws the
// text from its start, cut at its tail.
TEST_F(InputTest, AFieldBeingEditedShowsTheEndOfItsText) {
    auto f = make<TextField>(Rect(10, 100, 120, 30));
    window->addSubview(f);
    EXPECT_EQ(drive::type(*f, "short"), 5u);
    EXPECT_EQ(f->editingVisibleText(), "short");
    EXPECT_NE(drive::dump(*window).find("[editing: \"short\"]"), std::string::npos);
    drive::type(*f, " verylongsearchtextending");
    std::string shown = f->editingVisibleText();
    EXPECT_LT(shown.size(), f->text().size());
    // What is shown must be an exact tail of the text, not merely shorter: it is compared with the
    // same number of bytes taken from the end.
    EXPECT_EQ(f->text().substr(f->text().size() - shown.size()), shown);
    EXPECT_NE(shown.find("ending"), std::string::npos) << shown;
    EXPECT_NE(drive::dump(*window).find("[editing: \"" + shown + "\"]"), std::string::npos);
    // Secure entry applies to the visible part too, so the first thing drawn must be a bullet and
    // not a letter of the text.
    f->setSecureTextEntry(true);
    EXPECT_EQ(f->editingVisibleText().find("\u2022"), 0u);
    window->endEditing(true);
    EXPECT_EQ(drive::dump(*window).find("[editing:"), std::string::npos);
}

// With the return key enabled only while the field holds text, Return on an empty field does
// nothing: the delegate is not asked and no action is sent.
TEST_F(InputTest, TheReturnKeyCanBeEnabledOnlyWhileTheFieldHoldsText) {
    struct D : TextFieldDelegate {
        int returns = 0;
        bool textFieldShouldReturn(TextField&) override { return ++returns, true; }
    };
    struct Case {
        bool automatic;
        std::string text;
        bool taken;
    };
    // The key is dead in just one of these cases: automatic enabling with an empty field. Text in
    // the field, or automatic enabling switched off, makes it work.
    for (const Case& c : {Case{true, "", false}, Case{true, "hi", true}, Case{false, "", true}}) {
        auto f = make<TextField>(Rect(10, 100, 200, 30));
        window->addSubview(f);
        auto d = std::make_shared<D>();
        f->delegate = d;
        f->enablesReturnKeyAutomatically = c.automatic;
        int exits = 0;
        f->addTarget(f.get(), [&](Control&) { ++exits; }, EditingDidEndOnExit);
        ASSERT_TRUE(f->becomeFirstResponder());
        f->setText(c.text);
        EXPECT_EQ(f->isReturnKeyEnabled(), c.taken);
        // Return can arrive as a typed line break or through pressReturn(). Both are tried, so a
        // working key gives two delegate calls and two exit actions, and a dead one gives none.
        EXPECT_EQ(f->insertText("\n"), c.taken);
        f->pressReturn();
        EXPECT_EQ(d->returns, c.taken ? 2 : 0) << c.automatic << " \"" << c.text << "\"";
        EXPECT_EQ(exits, c.taken ? 2 : 0);
        // A line break typed into a field acts as the return key and is not added to the text.
        EXPECT_EQ(f->text(), c.text);
        window->endEditing(true);
        f->removeFromSuperview();
    }
}

namespace {
// Writes the three callbacks into one list, so a test can check their order against each other and
// the index each one carried.
struct AlertLog : AlertViewDelegate {
    std::vector<std::string> calls;
    void clickedButtonAtIndex(AlertView&, int i) override { calls.push_back("click " + std::to_string(i)); }
    void willDismissWithButtonIndex(AlertView&, int i) override { calls.push_back("will " + std::to_string(i)); }
    void didDismissWithButtonIndex(AlertView&, int i) override { calls.push_back("did " + std::to_string(i)); }
};
}  // namespace

TEST_F(InputTest, AlertButtonsReportTheirIndexAfterTheFade) {
    auto log = std::make_shared<AlertLog>();
    auto alert = make<AlertView>("标题", "内容", log, std::string("取消"), std::vector<std::string>{"确定", "再看看"});
    EXPECT_EQ(alert->cancelButtonIndex(), 0);
    EXPECT_EQ(alert->firstOtherButtonIndex(), 1);
    alert->show();
    EXPECT_TRUE(drive::isVisible(*drive::findByText(*window, "内容")));
    // The cancel button has index 0 and the others follow in the order given, so "再看看" is 2. The
    // click and the coming dismissal are reported within the tap; the finished dismissal waits for
    // the fade.
    EXPECT_TRUE(drive::tapAlertButton("再看看"));
    EXPECT_EQ(log->calls, (std::vector<std::string>{"click 2", "will 2"}));
    drive::advance(AlertView::kDismissDuration);
    EXPECT_EQ(log->calls.back(), "did 2");
    EXPECT_EQ(alert->superview(), nullptr);
    EXPECT_FALSE(drive::tapAlertButton("确定"));  // gone
}

TEST_F(InputTest, InputAlertFocusesItsFieldAndDismissesWithoutAnimation) {
    auto log = std::make_shared<AlertLog>();
    auto alert = make<AlertView>("", "请输入", log, std::string("取消"), std::vector<std::string>{"好"});
    alert->setAlertViewStyle(AlertViewStyle::PlainTextInput);
    alert->show();
    ASSERT_NE(alert->textFieldAtIndex(0), nullptr);
    EXPECT_EQ(alert->textFieldAtIndex(1), nullptr);
    EXPECT_TRUE(alert->textFieldAtIndex(0)->isEditing());
    drive::type(*alert->textFieldAtIndex(0), "abc");
    // Dismissing by code is not a click, so no "click 0" is recorded. Without animation both
    // dismissal calls arrive before this returns, and the clock need not be moved.
    alert->dismissWithClickedButtonIndex(0, false);
    EXPECT_EQ(log->calls, (std::vector<std::string>{"will 0", "did 0"}));
    // The alert's field was being edited, so dismissing the alert must also end that editing and
    // put the keyboard away.
    EXPECT_FALSE(Keyboard::shared().isVisible());
}

TEST_F(InputTest, HudFitsItsTextsAndItsTimedHideOutlivesRemoval) {
    auto hud = make<ProgressHUD>(window->bounds());
    window->addSubview(hud);
    hud->setMode(HUDMode::Text);
    hud->outerMargin = 71;
    hud->setDetailsLabelText("网络连接失败，请检查网络设置后重新尝试，谢谢您的耐心");
    int done = 0;
    hud->completionBlock = [&] { ++done; };
    hud->show(true);
    drive::advance(ProgressHUD::kFadeDuration);
    // The margin of 71 is taken from both sides, 142 in all, which leaves 320 - 40 - 142 = 138 for
    // the text. The box may be 320 - 142 = 178 wide, so the 40 lies inside it.
    EXPECT_EQ(hud->maxTextWidth(), 320 - 40 - 142);
    EXPECT_LE(hud->detailsLabel().frame().width(), 138);
    EXPECT_GT(hud->detailsLabel().frame().height(), 20);  // wrapped
    EXPECT_TRUE(hud->boxFrame().width() <= 320 - 142 + 0.01);
    hud->hide(true, 2.0);
    // The HUD leaves its superview while the two-second delay is still running. The completion
    // block must nevertheless run, once, after the delay and the fade.
    hud->removeFromSuperview();
    drive::advance(2.0);
    EXPECT_EQ(done, 0);  // fading out
    drive::advance(ProgressHUD::kFadeDuration);
    EXPECT_EQ(done, 1);
}

// A key at the end of a long text, in a field or a view, counts UTF-16 units over the bytes
// it changed only: typing, a four-byte character, deleting, and composing (in a field) with the
// delegate asked with the ranges it would be asked with in a short text.
TEST_F(InputTest, AKeyInALongTextCountsOnlyTheEndOfIt) {
    // One object serves as delegate for both editors, so their ranges land in the same list, which
    // is cleared between the two halves.
    struct Ranges : TextFieldDelegate, TextViewDelegate {
        std::vector<TextRange> asked;
        bool shouldChangeCharacters(TextField&, TextRange r, const std::string&) override { return asked.push_back(r), true; }
        bool shouldChangeText(TextView&, TextRange r, const std::string&) override { return asked.push_back(r), true; }
    };
    std::string text, lines;
    for (int i = 0; i < 10000; ++i) text += "招聘 sales, ";  // 100,000 units
    for (int i = 0; i < 10000; ++i) lines += "负责门店招聘与面试\n";  // 100,000 units
    auto field = make<TextField>(Rect(10, 100, 200, 30));
    auto view = make<TextView>(Rect(10, 150, 290, 300));
    window->addSubview(field);
    window->addSubview(view);
    auto d = std::make_shared<Ranges>();
    field->delegate = d;
    view->delegate = d;
    field->setText(text);
    view->setText(lines);
    ASSERT_TRUE(field->becomeFirstResponder());
    // Read after the texts are set and the field has focus, because the count runs on from earlier
    // work. The difference then covers the key presses alone.
    size_t before = utf16BytesRead();
    EXPECT_TRUE(field->insertText("字"));
    EXPECT_TRUE(field->insertText("😀"));
    EXPECT_TRUE(field->deleteBackward());
    EXPECT_TRUE(field->setMarkedText("zhao"));
    EXPECT_EQ(field->markedText(), "zhao");
    EXPECT_TRUE(field->deleteBackward());
    EXPECT_TRUE(field->insertText("招"));
    // The field's text is 140,000 bytes, so a single walk from its start would go far beyond 200.
    EXPECT_LT(utf16BytesRead() - before, 200u);
    EXPECT_EQ(field->text(), text + "字招");
    // Six edits but four questions: composing "zhao" and shortening it to "zha" do not ask the
    // delegate. Committing "招" does, with {100001, 3}, the three composed letters it replaces
    // after "字".
    EXPECT_EQ(d->asked, (std::vector<TextRange>{{100000, 0}, {100001, 0}, {100001, 2}, {100001, 3}}));

    d->asked.clear();
    ASSERT_TRUE(view->becomeFirstResponder());
    before = utf16BytesRead();
    EXPECT_TRUE(view->insertText("字"));
    EXPECT_TRUE(view->insertText("😀"));
    EXPECT_TRUE(view->deleteBackward());
    EXPECT_TRUE(view->insertText("\n"));
    EXPECT_LT(utf16BytesRead() - before, 200u);
    EXPECT_EQ(view->text(), lines + "字\n");
    // The view gives the same first three ranges. The line break then goes in at 100001, because
    // the four-byte character typed there has been deleted again.
    EXPECT_EQ(d->asked, (std::vector<TextRange>{{100000, 0}, {100001, 0}, {100001, 2}, {100001, 0}}));
}

// An editor's own text typed into it is typed whole, however the text is kept.
TEST_F(InputTest, AnEditorTakesItsOwnTextTypedIntoIt) {
    auto field = make<TextField>(Rect(10, 100, 200, 30));
    auto view = make<TextView>(Rect(10, 150, 290, 300));
    window->addSubview(field);
    window->addSubview(view);
    field->setText("招聘 sales");
    view->setText("第一行\n第二行");
    ASSERT_TRUE(field->becomeFirstResponder());
    // If text() hands out a reference, the argument is the very string being edited. The insertion
    // must still add the whole of the old text, even though that string changes or moves while it
    // is used.
    EXPECT_TRUE(field->insertText(field->text()));
    EXPECT_EQ(field->text(), "招聘 sales招聘 sales");
    ASSERT_TRUE(view->becomeFirstResponder());
    EXPECT_TRUE(view->insertText(view->text()));
    EXPECT_EQ(view->text(), "第一行\n第二行第一行\n第二行");
    // The inserted text begins right after "第二行" with no break between, so the middle line joins
    // the end of the old text to the start of the copy, giving three lines and not four.
    EXPECT_EQ(view->visibleLines().shown, (std::vector<std::string>{"第一行", "第二行第一行", "第二行"}));
}
