/*
 * These tests cover label buttons laid out in a grid and the two kinds of group that manage their
 * selection. Buttons are first added to a container view, then joined to a group, which sets their
 * frames and answers their taps. One kind keeps a single button selected while the other toggles
 * each on its own, and both report taps to a delegate.
 */
#include "WidgetTest.h"

#include "base/screen/ColorAdditions.h"
#include "widgets/labelbutton/IMLabelViewButton.h"

namespace {
// Counts the reports only, so a test can tell that a tap was reported even when the selection
// stayed the same.
struct Changes : IMLabelViewButtonGroupDelegate {
    int count = 0;
    void selectChanged() override { ++count; }
};
}  // namespace

class LabelButtonTest : public WidgetTest {
protected:
    std::shared_ptr<ui::View> container() {
        // The width of 320 is the one the grid sums below rely on.
        auto c = ui::make<ui::View>(ui::Rect(0, 100, 320, 200));
        window->addSubview(c);
        return c;
    }
    std::vector<std::shared_ptr<IMLabelViewButton>> buttons(ui::View& into, int n) {
        std::vector<std::shared_ptr<IMLabelViewButton>> out;
        for (int i = 0; i < n; ++i) {
            auto b = ui::make<IMLabelViewButton>("标签" + std::to_string(i));
            // The buttons get their superview before they join a group or are laid out. Their
            // frames are relative to that view, so the first line is at y 0 although the container
            // is at 100.
            into.addSubview(b);
            out.push_back(b);
        }
        return out;
    }
    std::shared_ptr<Changes> changes = std::make_shared<Changes>();
};

TEST_F(LabelButtonTest, GridOfThreePerLine) {
    auto c = container();
    IMLabelViewButtonRepelGroup group;
    for (auto& b : buttons(*c, 7)) group.addButtonToGroup(b);
    group.layoutButtonsWithCountInLine(3, 10, 10, 30, 10, 8);
    // Two margins of 10 and two gaps of 10 leave 280 for three buttons, about 93.33 each. Lines
    // are 30 high and 8 apart, so each starts 38 below the one before.
    double w = (320 - 20 - 20) / 3.0;
    const double tops[] = {0, 0, 0, 38, 38, 38, 76};
    for (int i = 0; i < 7; ++i) {
        ui::Rect f = group.labelViewButtons[i]->frame();
        EXPECT_NEAR(f.width(), w, 1e-9) << i;
        EXPECT_EQ(f.y(), tops[i]) << i;
        EXPECT_NEAR(f.x(), 10 + (i % 3) * (w + 10), 1e-9) << i;
    }
    // Fewer buttons than a line share it; the last reaches the right margin.
    auto c2 = container();
    IMLabelViewButtonRepelGroup two;
    for (auto& b : buttons(*c2, 2)) two.addButtonToGroup(b);
    two.layoutButtonsWithCountInLine(3, 10, 10, 30, 10, 8);
    // Two buttons need only one gap: (320 - 20 - 10) / 2 = 145. The second starts at 10 + 145 + 10
    // = 165 and ends at 310.
    EXPECT_EQ(two.labelViewButtons[0]->frame().width(), 145);
    EXPECT_EQ(two.labelViewButtons[1]->frame().x() + 145, 310);
    IMLabelViewButtonRepelGroup none;
    none.layoutButtonsWithCountInLine(3, 10, 10, 30, 10, 8);  // nothing to do
}

TEST_F(LabelButtonTest, RepelGroupSelectsOne) {
    auto c = container();
    IMLabelViewButtonRepelGroup group;
    group.delegate = changes;
    auto bs = buttons(*c, 3);
    // Setting the group on a button also enters the button in the group's list, so
    // addButtonToGroup is not called here.
    for (auto& b : bs) b->setRepelButtonGroup(&group);
    EXPECT_EQ(group.labelViewButtons.size(), 3u);
    group.layoutButtonsWithCountInLine(3, 10, 10, 30, 10, 8);
    ui::drive::settle();
    EXPECT_TRUE(bs[0]->selectBGImageView->isHidden());
    ASSERT_TRUE(ui::drive::tap(*bs[1]));
    EXPECT_EQ(group.selectButton(), bs[1].get());
    EXPECT_FALSE(bs[1]->selectBGImageView->isHidden());
    EXPECT_TRUE(bs[1]->defaultBGImageView->isHidden());
    EXPECT_EQ(bs[1]->textlabel->textColor(), ColorAdditions::imQvOrangeColor());
    ASSERT_TRUE(ui::drive::tap(*bs[2]));
    // Selecting another button must undo both the flag and the text colour of the previous one.
    EXPECT_FALSE(bs[1]->selected);
    EXPECT_EQ(bs[1]->textlabel->textColor(), ColorAdditions::imDarkGrayColor());
    ASSERT_TRUE(ui::drive::tap(*bs[2]));  // tapping the selected one keeps it, and tells again
    EXPECT_TRUE(bs[2]->selected);
    // Three taps give three reports, the repeated tap on the selected button included.
    EXPECT_EQ(changes->count, 3);
}

TEST_F(LabelButtonTest, NotRepelGroupToggles) {
    auto c = container();
    IMLabelViewButtonNotRepelGroup group;
    group.delegate = changes;
    auto bs = buttons(*c, 3);
    for (auto& b : bs) b->setNotRepelButtonGroup(&group);
    group.layoutButtonsWithCountInLine(3, 10, 10, 30, 10, 8);
    ui::drive::settle();
    ASSERT_TRUE(ui::drive::tap(*bs[0]));
    ASSERT_TRUE(ui::drive::tap(*bs[2]));
    EXPECT_EQ(group.selectedButton(), (std::vector<IMLabelViewButton*>{bs[0].get(), bs[2].get()}));
    ASSERT_TRUE(ui::drive::tap(*bs[0]));
    // A second tap takes the button out of the selection and leaves the others alone. It is
    // reported too, which makes three.
    EXPECT_EQ(group.selectedButton(), (std::vector<IMLabelViewButton*>{bs[2].get()}));
    EXPECT_EQ(changes->count, 3);
    // A button in no group ignores taps.
    auto lone = ui::make<IMLabelViewButton>("独立");
    lone->setFrame(ui::Rect(0, 300, 80, 30));
    window->addSubview(lone);
    // The tap does reach the button, so the unchanged flag shows that selection needs a group.
    ASSERT_TRUE(ui::drive::tap(*lone));
    EXPECT_FALSE(lone->selected);
}
