/*
 * Checks helpers that work on views, text sizes and tables. Frame setters, view copies and text
 * measuring give their results at once and are checked straight after the call. The table's wave
 * reload runs over time, so its test moves the driver's clock in small steps and looks at the
 * moving values between them. The fixture resets the UI and keeps the new window, to which the
 * tests that need a screen or a table on display attach their views.
 */
#include "base/screen/StringSizeAdditions.h"
#include "base/screen/TableViewAdditions.h"
#include "foundation/DelayedCall.h"
#include "base/screen/ViewAdditions.h"
#include "ui/Driver.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

#include <gtest/gtest.h>

using ui::Rect;

class ViewHelpersTest : public ::testing::Test {
protected:
    void SetUp() override { window = ui::drive::resetForTesting(); }
    std::shared_ptr<ui::Window> window;
};

TEST_F(ViewHelpersTest, FrameAccessorsChangeOnePartAtATime) {
    auto v = ui::make<ui::View>(Rect(5, 6, 7, 8));
    ViewAdditions::setX(*v, 10);
    EXPECT_EQ(v->frame(), Rect(10, 6, 7, 8));
    // The height is 8, so a centre at 100 puts the top at 96; the horizontal centre is then 10 + 7
    // / 2 = 13.5.
    ViewAdditions::setCenterY(*v, 100);
    EXPECT_EQ(v->frame(), Rect(10, 96, 7, 8));
    EXPECT_EQ(ViewAdditions::centerX(*v), 13.5);
    // Resizing keeps the origin at (10, 96), so the far edges move to 10 + 20 and 96 + 30.
    ViewAdditions::setSize(*v, {20, 30});
    EXPECT_EQ(ViewAdditions::maxX(*v), 30);
    EXPECT_EQ(ViewAdditions::maxY(*v), 126);
    ViewAdditions::setwidth(*v, "120");
    EXPECT_EQ(ViewAdditions::width(*v), 120);
    // Sizes are given as text here, and text that is no number reads as 0.
    ViewAdditions::setheight(*v, "abc");
    EXPECT_EQ(ViewAdditions::height(*v), 0);
    ViewAdditions::setbgcolor(*v, "#ff7700");
    EXPECT_EQ(v->backgroundColor(), (ui::Color{1, 119.0 / 255, 0, 1}));
    // Four digits make no colour code, so the old background gives way to the clear colour instead
    // of staying.
    ViewAdditions::setbgcolor(*v, "#ff77");
    EXPECT_EQ(v->backgroundColor(), ui::Color::clear());
}

TEST_F(ViewHelpersTest, FindsTheOwningScreenAndItsNavigation) {
    auto screen = std::make_shared<ui::ViewController>();
    auto nav = std::make_shared<ui::NavigationController>(screen);
    window->setRootViewController(nav);
    auto inner = ui::make<ui::View>(), deeper = ui::make<ui::View>();
    screen->view()->addSubview(inner);
    // The search starts two levels below the screen's own view, so looking at the direct parent
    // would not be enough.
    inner->addSubview(deeper);
    EXPECT_EQ(ViewAdditions::viewController(*deeper), screen.get());
    EXPECT_EQ(ViewAdditions::navigationController(*deeper), nav.get());
    auto loose = ui::make<ui::View>();
    EXPECT_EQ(ViewAdditions::viewController(*loose), nullptr);
    EXPECT_EQ(ViewAdditions::navigationController(*loose), nullptr);
}

TEST_F(ViewHelpersTest, SeparatorsRemovalAndCopies) {
    auto v = ui::make<ui::View>(Rect(0, 0, 100, 40));
    ViewAdditions::addFootSeparatorWithColor(*v, ui::Color::red());
    ASSERT_EQ(v->subviews().size(), 1u);
    // The line starts half a point above the bottom edge: 40 - 0.5 = 39.5. With a height of 1 its
    // lower half lies outside the view.
    EXPECT_EQ(v->subviews()[0]->frame(), Rect(0, 39.5, 100, 1));
    ViewAdditions::removeAllSubviews(*v);
    EXPECT_TRUE(v->subviews().empty());

    auto label = ui::make<ui::Label>(Rect(1, 2, 3, 4));
    label->setText("职位");
    label->setTextColor(ui::Color::red());
    auto lc = ViewAdditions::copyLabel(*label);
    EXPECT_NE(lc, label);
    EXPECT_EQ(lc->text(), "职位");
    EXPECT_EQ(lc->frame(), label->frame());
    EXPECT_EQ(lc->textColor(), ui::Color::red());
    auto button = ui::make<ui::Button>();
    button->setTitle("一", ui::StateNormal);
    button->setTitle("二", ui::StateSelected);
    auto bc = ViewAdditions::copyButton(*button);
    // Selecting the copy shows that the title of the selected state came along, not just the
    // visible one.
    bc->setSelected(true);
    EXPECT_EQ(bc->currentTitle(), "二");
    button->setTitle("三");
    EXPECT_EQ(bc->title(ui::StateNormal), "一");
    ViewAdditions::layerSetCornerRadius(*v, 4);
    EXPECT_TRUE(v->clipsToBounds());
    EXPECT_EQ(v->layer().cornerRadius(), 4);
}

TEST_F(ViewHelpersTest, MeasurementFollowsTheTextLayout) {
    ui::Font f = ui::Font::systemFont(16);
    // With no width nothing can be laid out, and the height is 0.
    EXPECT_EQ(StringSizeAdditions::textHeightWithFontWithFontSizeWidth("你好", f, 0), 0);
    double line = StringSizeAdditions::imSizeWithFont("你", f).height;
    // These characters are 16 points wide at this size, so a width of 32 holds two and four need
    // two lines.
    EXPECT_NEAR(StringSizeAdditions::textHeightWithFontWithFontSizeWidth("你好你好", f, 32), 2 * line, 0.5);
    // One line is lower than the frame, so the frame's own height of 80 is the result.
    EXPECT_EQ(StringSizeAdditions::textHeightWithStirngShowFontTitleFrame("你", f, Rect(0, 0, 100, 80)), 80);
    EXPECT_NEAR(StringSizeAdditions::textWidthWithStirngShowFontSizeHeight("你好", f, 100), 32, 0.5);
    EXPECT_NEAR(StringSizeAdditions::imSizeWithFontForWidthLineBreakMode("你好你好", f, 32, ui::LineBreakMode::WordWrap).height,
                2 * line, 0.5);
    // Six characters need three lines at this width, but the height limit of one and a half lines
    // leaves room for a single whole one.
    EXPECT_NEAR(StringSizeAdditions::imSizeWithFontConstrainedToSize("你好你好你好", f, {32, line * 1.5}).height, line, 0.5);
}

TEST_F(ViewHelpersTest, TrimmingByWidth) {
    ui::Font f = ui::Font::systemFont(16);
    EXPECT_EQ(StringSizeAdditions::trimStringByWidthFontString(100, f, "招聘"), "招聘");  // fits whole
    EXPECT_EQ(StringSizeAdditions::trimStringByWidthFontString(100, f, ""), "");
    std::string cut = StringSizeAdditions::trimStringByWidthFontString(60, f, "高级软件工程师职位");
    // The dots are one byte each, so taking three bytes off the end cannot split a Chinese
    // character.
    EXPECT_EQ(cut.substr(cut.size() - 3), "...");
    EXPECT_LE(StringSizeAdditions::imSizeWithFont(cut, f).width, 60);
    // One more character before the dots would go over 60, so the cut text is as long as it can
    // be.
    EXPECT_GT(StringSizeAdditions::imSizeWithFont(cut.substr(0, cut.size() - 3) + "高...", f).width, 60);
    // Not even the dots fit into a width of 1, yet they are returned, so the result can be wider
    // than asked.
    EXPECT_EQ(StringSizeAdditions::trimStringByWidthFontString(1, f, "高级工程师"), "...");
}

namespace {
// Feeds the table reusable cells under the identifier "w"; the row count can be changed, which
// lets the test empty the table later.
struct WaveRows : ui::TableViewDataSource {
    int rows = 5;
    int numberOfRowsInSection(ui::TableView&, int) override { return rows; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& t, ui::IndexPath) override {
        auto c = t.dequeueReusableCellWithIdentifier("w");
        return c ? c : ui::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, "w");
    }
};
}  // namespace

TEST_F(ViewHelpersTest, WaveReloadSlidesRowsInOneAfterAnother) {
    auto rows = std::make_shared<WaveRows>();
    auto table = ui::make<ui::TableView>(Rect(0, 0, 320, 500), ui::TableViewStyle::Plain);
    table->dataSource = rows;
    window->addSubview(table);
    ui::drive::settle();
    EXPECT_EQ(&TableViewAdditions::clearandAlignmentSeparate(*table), table.get());
    EXPECT_EQ(table->backgroundColor(), ui::Color::clear());
    ASSERT_NE(table->tableFooterView(), nullptr);

    // A direction of 1 brings the rows in from the right. The table is hidden at first, so the
    // rows are not seen in place before they start to move.
    TableViewAdditions::reloadDataAnimateWithWave(*table, 1);
    EXPECT_TRUE(table->isHidden());
    ui::drive::advance(0.1);
    EXPECT_FALSE(table->isHidden());
    ui::TableViewCell* first = table->cellForRowAtIndexPath({0, 0});
    ui::TableViewCell* second = table->cellForRowAtIndexPath({0, 1});
    EXPECT_FALSE(first->isHidden());   // started at once
    EXPECT_TRUE(second->isHidden());   // waits 0.5 s
    EXPECT_EQ(first->layer().presentationPosition().x, 320);  // from the right edge
    ui::drive::advance(0.2);           // 0.4 of the row's time: half way to the overshoot
    // Half way between the start at 320 and the overshoot at 152 is 236; the margin of 40 leaves
    // room for the easing curve.
    EXPECT_NEAR(first->layer().presentationPosition().x, (320 + 152) / 2.0, 40);
    EXPECT_LT(first->layer().presentationOpacity(), 1);
    // The first row now has 0.5 s behind it, which is when the second one starts.
    ui::drive::advance(0.3);
    EXPECT_FALSE(second->isHidden());
    // 160 is the middle of the 320-point row, so the row is back in its place.
    EXPECT_NEAR(first->layer().presentationPosition().x, 160, 1e-3);  // settled and kept there
    EXPECT_EQ(first->layer().presentationOpacity(), 1);

    // A second wave while rows still wait cancels them before reloading.
    EXPECT_GT(fd::pendingPerformRequests(table.get()), 0u);
    TableViewAdditions::reloadDataAnimateWithWave(*table, -1);
    // The rows of the new wave are queued after its reload, so a count of 0 here shows that the
    // old requests are gone.
    EXPECT_EQ(fd::pendingPerformRequests(table.get()), 0u);
    ui::drive::advance(0.1);
    EXPECT_EQ(fd::pendingPerformRequests(table.get()), 4u);  // the first row began at once

    // Without rows the wave only reloads and shows the table.
    rows->rows = 0;
    TableViewAdditions::reloadDataAnimateWithWave(*table, 1);
    ui::drive::advance(0.1);
    EXPECT_FALSE(table->isHidden());
    EXPECT_EQ(fd::pendingPerformRequests(table.get()), 0u);
}
