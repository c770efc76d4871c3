/*
 * Checks the layout and behaviour of an empty-state panel and of a small warning view. The panel
 * stacks image, text and an optional button and is centred in its view, so the tests compare
 * frames with and without the button. Further tests cover which titles give a button, where taps
 * go, and how the warning view sizes its detail text.
 */
#include "WidgetTest.h"

#include "base/screen/ColorAdditions.h"
#include "widgets/placeholder/JobNoDataView.h"

namespace {
struct Taps : JobNoDataViewDelegate {
    int taps = 0;
    void jobNoDataClick() override { ++taps; }
};
}  // namespace

using PlaceholderTest = WidgetTest;

TEST_F(PlaceholderTest, PanelCentresWithAndWithoutAButton) {
    auto v = ui::make<JobNoDataView>(ui::Rect(0, 0, 320, 500));
    window->addSubview(v);
    int pressed = 0;
    v->showNoDataViewWithStrTextBtnTargetSelector("暂无职位", "发布职位", [&] { ++pressed; });
    // Centred by height: (500 - 260) / 2 = 120. Without the button the panel is 210 high, so it
    // starts at (500 - 210) / 2 = 145.
    EXPECT_EQ(v->backView().frame(), ui::Rect(0, 120, 320, 260));
    ASSERT_TRUE(v->hasButton());
    // The rows below are placed from the image's real height, so the expected frames are worked
    // out from it instead of being fixed numbers.
    ui::Size is = v->imageView().image()->size();
    EXPECT_EQ(v->imageView().frame(), ui::Rect((320 - is.width) / 2, 0, is.width, is.height));
    EXPECT_EQ(v->textLab().frame(), ui::Rect(15, is.height + 10, 290, 60));
    EXPECT_EQ(v->button().frame(), ui::Rect(15, is.height + 80, 290, 40));
    ui::drive::settle();
    ASSERT_TRUE(ui::drive::tap(v->button()));
    EXPECT_EQ(pressed, 1);

    // Without a button title the panel shrinks; the earlier button stays in it.
    v->showNoDataViewWithStrTextBtnTargetSelector("还是没有", std::nullopt, {});
    EXPECT_EQ(v->backView().frame(), ui::Rect(0, 145, 320, 210));
    EXPECT_EQ(v->textLab().text(), "还是没有");
    EXPECT_EQ(v->button().superview(), &v->backView());
    v->hideNoDataView();
    EXPECT_TRUE(v->isHidden());
    v->showNoDataView();
    EXPECT_FALSE(v->isHidden());
}

TEST_F(PlaceholderTest, NoButtonForEmptyOrNullTitlesOrWithoutAnAction) {
    const std::pair<std::optional<std::string>, bool> cases[] = {
        {"", true}, {"null", true}, {"NULL", true}, {"NuLl", true}, {"(null)", true}, {std::nullopt, true},
        {"刷新", false}};
    // A button needs both a usable title and an action. Empty text, "null" in any mix of case and
    // "(null)" count as no title, and the last case has a title but an empty function.
    for (const auto& [title, withAction] : cases) {
        auto v = ui::make<JobNoDataView>(ui::Rect(0, 0, 200, 400));  // narrower than the screen
        v->showNoDataViewWithStrTextBtnTargetSelector("空", title, withAction ? std::function<void()>([] {}) : nullptr);
        EXPECT_FALSE(v->hasButton()) << title.value_or("(nil)");
        EXPECT_EQ(v->backView().frame(), ui::Rect(0, 95, 320, 210));  // by the screen's width
    }
}

TEST_F(PlaceholderTest, TapsReachADelegateThatAnswers) {
    auto v = ui::make<JobNoDataView>(ui::Rect(0, 0, 320, 400));
    window->addSubview(v);
    v->showNoDataViewWithStrTextBtnTargetSelector("暂无数据", std::nullopt, {});
    ui::drive::settle();
    ASSERT_TRUE(ui::drive::tapAt({160, 20}));  // no delegate: nothing
    auto taps = std::make_shared<Taps>();
    v->delegate = taps;
    // The 210-point panel starts at (400 - 210) / 2 = 95, so a tap at y 20 lands above it, on the
    // view itself.
    ASSERT_TRUE(ui::drive::tapAt({160, 20}));
    EXPECT_EQ(taps->taps, 1);
}

TEST_F(PlaceholderTest, WarningViewTitleAndMeasuredDetail) {
    std::string detail = "可以试试放宽筛选条件，或者换一个城市看看有没有合适的求职者，我们会持续为你推荐。";
    IMWarnMessageView v(ui::Rect(0, 0, 320, 100), "没有找到", detail);
    EXPECT_EQ(v.titleLab->frame(), ui::Rect(15, 20, 290, 30));
    EXPECT_EQ(v.titleLab->textColor(), ColorAdditions::imBrownFontColor());
    ASSERT_NE(v.detailLab, nullptr);
    EXPECT_EQ(v.detailLab->frame().y(), 50);
    // Measured with the same font and with the label's width of 290, or the line breaks, and so
    // the height, would differ.
    double need = ui::measureText(detail, ui::Font::systemFont(14), {290, ui::kUnbounded}).height;
    EXPECT_EQ(v.detailLab->frame().height(), need);
    EXPECT_NE(need, 50);  // not the lower half of the view: it follows the text
    v.setTitleStr(std::nullopt);
    EXPECT_EQ(v.titleLab->text(), "没有找到");
    v.setTitleStr("换个条件");
    EXPECT_EQ(v.titleLab->text(), "换个条件");
    IMWarnMessageView only(ui::Rect(0, 0, 320, 100), "只有标题");
    EXPECT_EQ(only.detailLab, nullptr);
    only.setDetailStr("x");
    // There is no detail label to update, but the text is still stored.
    EXPECT_EQ(only.detailStr, "x");
}
