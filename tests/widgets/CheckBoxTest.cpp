/*
 * Drives check boxes and radio buttons through taps and setters, and checks their state, size,
 * icon animation and the order of delegate calls. The fixture's box helper puts a captioned
 * control in the window and attaches one shared recorder, so a test can compare a single list of
 * calls even when several controls report. Radio buttons are further tied together by a group,
 * which holds its members and turns the old selection off when another is made.
 */
#include "WidgetTest.h"

#include "ui/TextLayout.h"
#include "widgets/checkbox/IMCheckBox.h"
#include "widgets/checkbox/IMRadioButton.h"

#include <string>
#include <vector>

namespace {

// Logs each callback as text. The on or off part is read from the box during the call, so the
// expected strings also require the state to be switched before the delegate hears of it.
struct BoxRecorder : IMCheckBoxDelegate {
    std::vector<std::string> calls;
    static std::string name(IMCheckBox& b) { return b.labelText().value_or("?"); }
    void checkBoxOnTouch(IMCheckBox& b) override { calls.push_back("touch " + name(b)); }
    void checkBoxOnSelectedChange(IMCheckBox& b) override {
        calls.push_back("change " + name(b) + (b.selected() ? " on" : " off"));
    }
};

using Calls = std::vector<std::string>;

}  // namespace

class CheckBoxTest : public WidgetTest {
protected:
    std::shared_ptr<BoxRecorder> rec = std::make_shared<BoxRecorder>();

    // Starts at 10 x 10, smaller than the icon, so a size seen after settling comes from the
    // control's own measuring and not from the frame given here.
    template <class T>
    std::shared_ptr<T> box(const std::string& caption, ui::Point at = {20, 100}) {
        auto b = ui::make<T>(ui::Rect(at.x, at.y, 10, 10));
        b->setLabelText(caption);
        b->delegate = rec;
        window->addSubview(b);
        ui::drive::settle();
        return b;
    }
};

TEST_F(CheckBoxTest, TapReportsTheChangeThenTheTouch) {
    auto b = box<IMCheckBox>("同意协议");
    EXPECT_FALSE(b->selected());
    EXPECT_EQ(b->iconView->image(), b->normIcon());
    ASSERT_TRUE(ui::drive::tap(*b));
    EXPECT_TRUE(b->selected());
    EXPECT_EQ(b->iconView->image(), b->selectedIcon());
    EXPECT_EQ(rec->calls, (Calls{"change 同意协议 on", "touch 同意协议"}));
    b->setSelected(true);  // same value: nothing reported
    EXPECT_EQ(rec->calls.size(), 2u);
    ASSERT_TRUE(ui::drive::tap(*b));
    EXPECT_FALSE(b->selected());
    EXPECT_EQ(rec->calls.back(), "touch 同意协议");
}

TEST_F(CheckBoxTest, MeasuringBoxSizesItselfToItsCaption) {
    auto b = box<IMCheckBox>("记住密码");
    ui::Size t = IMCheckBox::measureTextSizeWithTextAndFont("记住密码", ui::Font::systemFont(13));
    // Guards the case under test: the caption has to be lower than the 22-point icon, or the
    // expected height of 22 would not apply.
    ASSERT_LT(t.height, 22);
    // The 25 is the icon's 22 plus a gap of 3; the origin stays where the box was placed.
    EXPECT_EQ(b->frame(), ui::Rect(20, 100, t.width + 25, 22));
    EXPECT_EQ(b->labelFrame(), ui::Rect(25, (22 - t.height) / 2, t.width, t.height));
    EXPECT_EQ(b->iconView->frame(), ui::Rect(0, 0, 22, 22));
    // A caption taller than the icon sets the height and sits at y 0.
    b->labelFont = ui::Font::systemFont(26);
    // The font is assigned before the caption, so the layout that follows measures the new text at
    // size 26.
    b->setLabelText("大字");
    ui::drive::settle();
    ui::Size big = IMCheckBox::measureTextSizeWithTextAndFont("大字", ui::Font::systemFont(26));
    ASSERT_GT(big.height, 22);
    EXPECT_EQ(b->frame().size, (ui::Size{big.width + 25, big.height}));
    EXPECT_EQ(b->labelFrame().y(), 0);
    // The roles swap and the icon is now the one centred: a caption 32 high would put it at y 5.
    EXPECT_EQ(b->iconView->frame().y(), (big.height - 22) / 2);
    // No caption: only the icon, 25 x 22.
    b->setLabelText(std::nullopt);
    ui::drive::settle();
    EXPECT_EQ(b->frame().size, (ui::Size{25, 22}));
    // Without measuring the caption takes the box's width.
    auto fixed = ui::make<IMCheckBox>(ui::Rect(0, 0, 200, 40));
    // This box is in no window, so its layout is forced by hand below.
    fixed->measureSize = false;
    fixed->setLabelText("固定");
    fixed->layoutIfNeeded();
    ui::Size ft = IMCheckBox::measureTextSizeWithTextAndFont("固定", ui::Font::systemFont(13));
    // The caption gets what the icon and gap leave, 200 - 25 = 175, and both are centred in the
    // height of 40, the icon at (40 - 22) / 2 = 9.
    EXPECT_EQ(fixed->labelFrame(), ui::Rect(25, (40 - ft.height) / 2, 175, ft.height));
    EXPECT_EQ(fixed->iconView->frame(), ui::Rect(0, 9, 22, 22));
}

TEST_F(CheckBoxTest, CheckedIconSwellsAndSettles) {
    auto b = box<IMCheckBox>("动画");
    // The flag has to be set before the selection, since it is the change to selected that starts
    // the animation.
    b->selectedShowAnimation = true;
    b->setSelected(true);
    EXPECT_EQ(b->iconView->layer().animationKeys(), std::vector<std::string>{"bounds"});
    ui::drive::advance(0.25);
    // Index 2 of the bounds value is the width. It is above 22 midway and back at 22 once 0.5 s
    // have passed, when the animation has also been removed.
    EXPECT_GT(b->iconView->layer().presentationValue("bounds")[2], 22);
    ui::drive::advance(0.25);
    EXPECT_TRUE(b->iconView->layer().animationKeys().empty());
    EXPECT_EQ(b->iconView->layer().presentationValue("bounds")[2], 22);
}

TEST_F(CheckBoxTest, RadioGroupKeepsOneSelection) {
    auto group = std::make_shared<IMRadioButtonGroup>();
    auto a = box<IMRadioButton>("A", {20, 100});
    auto b = box<IMRadioButton>("B", {20, 140});
    auto c = box<IMRadioButton>("C", {20, 180});
    // Joining a group adds the button to the group's items but selects nothing.
    for (auto& r : {a, b, c}) r->setGroup(group);
    a->setGroup(group);  // same group again: nothing
    EXPECT_EQ(group->items.size(), 3u);
    EXPECT_EQ(group->selectedRadioButton(), nullptr);

    ASSERT_TRUE(ui::drive::tap(*a));
    EXPECT_EQ(group->selectedRadioButton(), a.get());
    // Cleared so that the next comparison covers the calls of one tap only.
    rec->calls.clear();
    // Selecting B reports B's change first, then A's.
    ASSERT_TRUE(ui::drive::tap(*b));
    EXPECT_EQ(rec->calls, (Calls{"change B on", "change A off", "touch B"}));
    EXPECT_EQ(group->selectedRadioButton(), b.get());
    // Without uncheck a tap on the selected button changes nothing but is reported.
    rec->calls.clear();
    ASSERT_TRUE(ui::drive::tap(*b));
    EXPECT_EQ(rec->calls, (Calls{"touch B"}));
    EXPECT_TRUE(b->selected());
    // With uncheck it leaves the group without a selection.
    group->uncheck = true;
    ASSERT_TRUE(ui::drive::tap(*b));
    EXPECT_FALSE(b->selected());
    EXPECT_EQ(group->selectedRadioButton(), nullptr);
    // Selecting in code deselects the others too.
    c->setSelected(true);
    a->setSelected(true);
    EXPECT_FALSE(c->selected());
}

TEST_F(CheckBoxTest, RadioButtonsMoveBetweenGroupsAndToggleAlone) {
    auto first = std::make_shared<IMRadioButtonGroup>();
    auto second = std::make_shared<IMRadioButtonGroup>();
    auto a = box<IMRadioButton>("A");
    a->setGroup(first);
    // A button belongs to one group at a time: joining the second takes it out of the first, and a
    // null group takes it out of both.
    a->setGroup(second);
    EXPECT_TRUE(first->items.empty());
    ASSERT_EQ(second->items.size(), 1u);
    a->setGroup(nullptr);
    EXPECT_TRUE(second->items.empty());
    ASSERT_TRUE(ui::drive::tap(*a));
    ASSERT_TRUE(ui::drive::tap(*a));
    EXPECT_FALSE(a->selected());  // a lone radio button toggles
}
