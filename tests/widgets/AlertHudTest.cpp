/*
 * Drives the alerts, hints and loading views that IMUIUtility puts up, and its helpers for image
 * scaling and the navigation bar. IMUIUtility keeps the current alert, hint and loading view in
 * static slots, which the tests read back after each show call. Answers travel through an alert
 * callback into a Result, and the clock is stepped by hand to reach the end of fades and timed
 * hides. Two tests skip the show calls and wire alerts to an IMUIUtility delegate themselves.
 */
#include "WidgetTest.h"

#include "base/screen/ColorAdditions.h"
#include "foundation/Log.h"
#include "render/Renderer.h"
#include "ui/ActionSheet.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "widgets/IMPointLoadingView.h"

#include <cairo.h>

using Result = std::optional<std::pair<int, std::optional<std::string>>>;

class AlertHudTest : public WidgetTest {
protected:
    // An empty Result means the callback never ran, while a pair with an empty second part means
    // it ran without a text. The lambda keeps a reference, so the Result must outlive any alert
    // that can still answer.
    IMUIUtility::AlertCallback record(Result& into) {
        return [&into](int i, std::optional<std::string> t) { into = std::make_pair(i, std::move(t)); };
    }
    // The advance runs the dismissal fade to its end, so callers look at the state after the alert
    // has closed. A failed ASSERT leaves only this helper, not the test that called it.
    void tapAndFade(const std::string& title) {
        ASSERT_TRUE(ui::drive::tapAlertButton(title)) << title;
        ui::drive::advance(ui::AlertView::kDismissDuration);
    }
};

TEST_F(AlertHudTest, ANewAlertReplacesTheOldOneWithoutItsCallback) {
    Result first, second;
    IMUIUtility::showYesOrNoAlertViewNoTextTitleMesageCallback("删除", "取消", "提示", "确定删除吗？", record(first));
    // This extra reference keeps the old alert alive once the slot moves on, so that its address
    // and superview can still be checked below.
    auto old = IMUIUtility::currentAlert()->sharedSelf();
    IMUIUtility::showYesOrNoAlertViewTwoTextNoTextTitleMesageCallback("拨打", "复制", "取消", "电话", "", record(second));
    EXPECT_NE(old.get(), IMUIUtility::currentAlert());
    EXPECT_EQ(old->superview(), nullptr);
    EXPECT_EQ(ui::drive::findByText(*window, "确定删除吗？"), nullptr);
    EXPECT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
    tapAndFade("复制");
    EXPECT_FALSE(first.has_value());
    ASSERT_TRUE(second.has_value());
    // Cancel has index 0 and the action titles count on from there, so the second action answers
    // 2.
    EXPECT_EQ(second->first, 2);
    EXPECT_FALSE(second->second.has_value());
    ASSERT_NE(IMUIUtility::currentAlert(), nullptr);  // the slot keeps the dismissed alert
    // The callback is cleared once it has been used, so the alert left in the slot no longer
    // refers to the Result.
    EXPECT_FALSE(IMUIUtility::currentAlert()->alertCallback);
}

TEST_F(AlertHudTest, AnEmptyTitleTakesTheMessage) {
    Result r;
    IMUIUtility::showOkAlertViewTitleMesageCallback("知道了", "", "正在删除...", record(r));
    // The message moves up into the title and is then blank, so the text appears once. The lone
    // button counts as the cancel button and answers 0.
    EXPECT_EQ(IMUIUtility::currentAlert()->title(), "正在删除...");
    EXPECT_EQ(IMUIUtility::currentAlert()->message(), "");
    EXPECT_EQ(IMUIUtility::currentAlert()->cancelButtonIndex(), 0);
    tapAndFade("知道了");
    EXPECT_EQ(r, Result(std::make_pair(0, std::optional<std::string>())));
}

TEST_F(AlertHudTest, InputAlertStopsAtTenCharactersAndHandsTheTextBack) {
    Result r;
    IMUIUtility::showInputAlertViewNoTextTitleMesagePlaceholderCallback("确定", "取消", "备注", "", "请输入备注",
                                                                        record(r));
    ui::TextField* field = IMUIUtility::currentAlert()->textFieldAtIndex(0);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->tag(), IMUIUtility::kInputFieldTag);
    EXPECT_EQ(field->placeholder(), "请输入备注");
    // Eleven characters are offered and ten accepted: the X is refused, and the text already in
    // the field stays as it was.
    EXPECT_EQ(ui::drive::type(*field, "0123456789X"), 10u);
    EXPECT_EQ(field->text(), "0123456789");
    tapAndFade("确定");
    EXPECT_EQ(r, Result(std::make_pair(1, std::optional<std::string>("0123456789"))));
    // Other fields with the helper as delegate take anything.
    auto other = ui::make<ui::TextField>();
    // The limit goes with the input field's tag. This field has no such tag, so an insertion at
    // position 20, far past ten characters, is allowed.
    IMUIUtility helper;
    EXPECT_TRUE(helper.shouldChangeCharacters(*other, {20, 0}, "x"));
}

TEST_F(AlertHudTest, HintsShowDefaultTextsIconsAndHideAfterTwoSeconds) {
    struct Case {
        std::function<void(IMUIUtility::Completion)> show;
        const char* details;
        const char* icon;
    } cases[] = {
        {[](auto c) { IMUIUtility::showSucceedHintCompletionBlock("", c); }, "刷新成功", "common_icon_succeed"},
        {[](auto c) { IMUIUtility::showFailedHintCompletionBlock("", c); }, "刷新失败", "common_icon_warning"},
        {[](auto c) { IMUIUtility::showInformationHintCompletionBlock("", c); }, "信息", "common_icon_info"},
        {[](auto c) { IMUIUtility::showFailedHintCompletionBlock("网络不给力", c); }, "网络不给力", "common_icon_warning"},
    };
    // An empty text brings up the default for that kind of hint. The last case passes its own
    // text, which replaces the default but keeps the icon of the failed hint.
    for (const auto& c : cases) {
        // The completion refers to this counter, which lives for one pass, so each pass has to run
        // the clock beyond the fade before it ends.
        int done = 0;
        c.show([&] { ++done; });
        ui::ProgressHUD* hud = IMUIUtility::hintView();
        ASSERT_NE(hud, nullptr);
        EXPECT_EQ(hud->detailsLabelText(), c.details);
        EXPECT_EQ(hud->labelText(), "");
        auto* icon = dynamic_cast<ui::ImageView*>(hud->customView().get());
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->image()->name(), c.icon);
        EXPECT_EQ(hud->outerMargin, 71);
        EXPECT_EQ(hud->color(), ui::Color::white(0, 0.8f));
        ui::drive::advance(1.9);
        EXPECT_TRUE(ui::drive::isVisible(*hud));
        // 1.9 + 0.1 reaches the two seconds of display, and the fade comes on top. The completion
        // has run exactly once by the end of it.
        ui::drive::advance(0.1 + ui::ProgressHUD::kFadeDuration);
        EXPECT_EQ(done, 1) << c.details;
        EXPECT_EQ(hud->superview(), nullptr);
    }
    IMUIUtility::showSucceedHintCompletionBlock("保存成功", nullptr);
    EXPECT_EQ(IMUIUtility::hintView()->detailsLabelFont().pointSize, 16);
}

TEST_F(AlertHudTest, TextHintOverAViewUsesTheLargeLabelForItsDefault) {
    auto panel = ui::make<ui::View>(ui::Rect(0, 100, 320, 200));
    window->addSubview(panel);
    IMUIUtility::showAlertHintCompletionBlockAndView("", nullptr, panel);
    // The default goes into the large label, whereas a text from the caller goes into the details
    // label and leaves the large one unused.
    EXPECT_EQ(IMUIUtility::hintView()->labelText(), "刷新成功");
    EXPECT_EQ(IMUIUtility::hintView()->detailsLabelText(), "");
    EXPECT_EQ(IMUIUtility::hintView()->superview(), panel.get());
    IMUIUtility::showAlertHintCompletionBlockAndView("已复制", nullptr, panel);
    EXPECT_EQ(IMUIUtility::hintView()->detailsLabelText(), "已复制");
    EXPECT_EQ(IMUIUtility::hintView()->detailsLabelFont().pointSize, 17);
    // No time has passed between the two calls, so the first hint was taken out at once and not
    // left to fade.
    EXPECT_EQ(ui::drive::findAll<ui::ProgressHUD>(*panel).size(), 1u);  // the first was replaced
}

TEST_F(AlertHudTest, SuccessBoxSizesItselfToTheStyledText) {
    IMUIUtility::showSucceedHintWithRTViewCompletionBlock("邀请<font color='#FF7700'>3</font>人", nullptr);
    auto* box = IMUIUtility::hintView()->customView().get();
    auto* label = ui::drive::find<ui::Label>(*box);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "邀请3人");
    // The markup is stripped before positions are counted: two characters come before the digit,
    // so it sits at index 2. Hex 77 is 119, hence the green part.
    EXPECT_EQ(label->attributedText()->attributesAt(2).foreground, (ui::Color{1, 119.0 / 255, 0, 1}));
    // The box is 40 points taller than the label, and the label starts at y = 40, so the label
    // ends exactly at the bottom of the box.
    EXPECT_EQ(box->frame().height(), label->frame().height() + 40);
    EXPECT_EQ(label->frame().y(), 40);
    EXPECT_EQ(IMUIUtility::hintView()->color(), ColorAdditions::colorWithStringColorAlpha("#d2d6d7", 1));
}

TEST_F(AlertHudTest, CloseAllAnswersTheAlertWithZeroAndDropsEverything) {
    Result r;
    int hintDone = 0;
    IMUIUtility::showYesOrNoAlertViewNoTextTitleMesageCallback("是", "否", "退出", "确定退出？", record(r));
    IMUIUtility::showLoading("正在删除...");
    IMUIUtility::showSucceedHintCompletionBlock("", [&] { ++hintDone; });
    ui::ProgressHUD* hint = IMUIUtility::hintView();
    // The text given to showLoading does not reach the label, which shows the fixed wording.
    EXPECT_EQ(IMUIUtility::loadingView()->labelText(), "加载中...");
    IMUIUtility::closeAllPopAlert();
    // The alert's callback runs inside closeAllPopAlert, with the cancel index and no text, so the
    // caller has its answer before the call returns.
    EXPECT_EQ(r, Result(std::make_pair(0, std::optional<std::string>())));
    EXPECT_EQ(IMUIUtility::currentAlert(), nullptr);
    EXPECT_EQ(IMUIUtility::loadingView(), nullptr);
    EXPECT_EQ(IMUIUtility::hintView(), nullptr);
    EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
    EXPECT_TRUE(ui::drive::findAll<ui::ProgressHUD>(*window).empty());
    (void)hint;
    // Closing does not cancel the hint's timer. The completion still comes at two seconds plus the
    // fade, so whatever it refers to must stay alive that long after closeAllPopAlert.
    ui::drive::advance(1.9);
    EXPECT_EQ(hintDone, 0);
    ui::drive::advance(0.1 + ui::ProgressHUD::kFadeDuration);
    EXPECT_EQ(hintDone, 1);  // the timed hide still ran
}

// Alerts and action sheets sit above the app's content: a loading view or hint shown after
// them never covers their buttons, on screen or to a finger.
TEST_F(AlertHudTest, AlertsStayAboveLoadingViewsAndHints) {
    Result r;
    IMUIUtility::showYesOrNoAlertViewNoTextTitleMesageCallback("是", "否", "提示", "确定退出？", record(r));
    ui::AlertView* alert = IMUIUtility::currentAlert();
    // Lets the opening animation finish, so that the two renderings differ only by what is added
    // between them.
    ui::drive::advance(0.5);
    // Points on a button and in the middle of the alert, where the HUDs' boxes lie too.
    std::vector<std::pair<int, int>> points;
    // Rendering uses two pixels per point, hence the factor 2: the middle of a 320 x 568 window is
    // pixel (320, 568).
    for (const ui::Rect& r : {ui::drive::frameInWindow(*alert->buttonAtIndex(1)), window->bounds()})
        points.emplace_back(int((r.x() + r.width() / 2) * 2), int((r.y() + r.height() / 2) * 2));
    // The reference picture, taken before any HUD exists.
    auto alone = ui::Renderer::render(*window);

    IMUIUtility::showLoading("");
    IMUIUtility::showSucceedHintCompletionBlock("", nullptr);
    ui::drive::advance(0.5);
    EXPECT_EQ(window->subviews().back().get(), alert);
    auto covered = ui::Renderer::render(*window);
    ui::Renderer::saveScreenshotIfRequested(*window, "alert_above_loading_and_hint");
    // Stops here if either rendering failed, because the loop below reads pixels from both.
    ASSERT_TRUE(alone && covered);
    for (const auto& [px, py] : points)
        EXPECT_EQ(covered->pixel(px, py), alone->pixel(px, py)) << px << "," << py;  // nothing tints the alert

    // A HUD brought to the front still stays below.
    window->bringSubviewToFront(IMUIUtility::loadingView());
    // The order is kept when a view is moved to the front as well as when one is added.
    EXPECT_EQ(window->subviews().back().get(), alert);
    tapAndFade("是");
    EXPECT_EQ(r, Result(std::make_pair(1, std::optional<std::string>())));

    // The same for an action sheet.
    auto sheet = std::make_shared<ui::ActionSheet>("", std::weak_ptr<ui::ActionSheetDelegate>(), "取消", std::nullopt,
                                                   std::vector<std::string>{"拍照"});
    sheet->showInView(window.get());
    IMUIUtility::showLoading("");
    EXPECT_EQ(window->subviews().back().get(), sheet.get());
}

TEST_F(AlertHudTest, LoadingViewTurnsItsDotsAndStaysBelowTheLaunchAdvert) {
    IMUIUtility::showLoading("正在删除...");
    ui::ProgressHUD* hud = IMUIUtility::loadingView();
    // A shared pointer, so the dots can still be asked about their animation after hideLoading has
    // dropped the HUD.
    auto dots = std::dynamic_pointer_cast<IMPointLoadingView>(hud->customView());
    ASSERT_NE(dots, nullptr);
    EXPECT_TRUE(dots->isAnimating());
    EXPECT_EQ(hud->color(), ui::Color::white(0, 0.55f));
    EXPECT_EQ(window->subviews().back().get(), hud);
    IMUIUtility::hideLoading();
    EXPECT_FALSE(dots->isAnimating());
    IMUIUtility::hideLoading();  // nothing to hide

    auto advert = ui::make<ui::View>(window->bounds());
    window->addSubview(advert);
    // The provider is static and its lambda owns the advert, so the view lives for as long as the
    // provider stays set.
    IMUIUtility::launchViewProvider = [advert] { return advert; };
    IMUIUtility::showLoading("");
    EXPECT_EQ(window->subviews().back(), advert);
    auto& subs = window->subviews();
    // The loading view goes directly below the provider's view, which makes it the second to last
    // subview.
    EXPECT_EQ(subs[subs.size() - 2].get(), IMUIUtility::loadingView());

    auto panel = ui::make<ui::View>(ui::Rect(0, 64, 320, 300));
    window->addSubview(panel);
    IMUIUtility::showLoadingInViewHintText(panel, "x");
    EXPECT_EQ(IMUIUtility::loadingView()->superview(), panel.get());
    // The search goes through the whole window, panel included. One hit means that the loading
    // view from the earlier call was removed when the panel got its own.
    EXPECT_EQ(ui::drive::findAll<ui::ProgressHUD>(*window).size(), 1u);
}

TEST_F(AlertHudTest, NavigationBarSlidesOutToTheLeftThenHides) {
    auto nav = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    window->setRootViewController(nav);
    IMUIUtility::hideNavigationControllerFromRightToLeft(*nav);
    ui::drive::advance(0.2);
    // The presentation frame shows the bar on its way, somewhere between 0 and -320.
    double x = nav->navigationBar().presentationFrame().x();
    EXPECT_LT(x, 0);
    EXPECT_GT(x, -320);
    // The hidden flag changes only when the slide is over, so code that asks during the animation
    // still gets false.
    EXPECT_FALSE(nav->isNavigationBarHidden());
    ui::drive::advance(0.15);
    EXPECT_TRUE(nav->isNavigationBarHidden());
}

TEST_F(AlertHudTest, ScalingTurnsTheTargetToTheImageAndCoversIt) {
    auto wide = ui::Image::filled({200, 100}, 1, ui::Color::red());
    // The image is wider than tall and the target taller than wide, so the target is turned: (50,
    // 100) becomes 100 x 50.
    auto r1 = IMUIUtility::scaleImageToSizeSize(*wide, {50, 100});
    ASSERT_TRUE(r1);
    EXPECT_EQ(r1->pixelWidth(), 100);
    EXPECT_EQ(r1->pixelHeight(), 50);
    // A square image, left half red and right half blue, into (50, 100): drawn 100 x 100 at
    // x = -25, so the result shows the middle half.
    ui::ImageContext ctx({100, 100}, 1);
    cairo_set_source_rgb(ctx.context(), 1, 0, 0);
    cairo_rectangle(ctx.context(), 0, 0, 50, 100);
    cairo_fill(ctx.context());
    cairo_set_source_rgb(ctx.context(), 0, 0, 1);
    cairo_rectangle(ctx.context(), 50, 0, 50, 100);
    cairo_fill(ctx.context());
    auto r2 = IMUIUtility::scaleImageToSizeSize(*ctx.image(), {50, 100});
    ASSERT_TRUE(r2);
    EXPECT_EQ(r2->pixelWidth(), 50);
    EXPECT_EQ(r2->pixelHeight(), 100);
    // Result x is source x minus 25, so pixel 10 comes from 35, in the red half, and pixel 40 from
    // 65, in the blue half.
    EXPECT_GT(r2->pixel(10, 50)->r, 0.9);
    EXPECT_GT(r2->pixel(40, 50)->b, 0.9);
    std::vector<std::string> log;
    fd::Log::setEnabled(true);
    // The sink refers to the local vector. It is removed and logging switched off before the
    // ASSERT below, which could otherwise leave the test with the sink still installed.
    fd::Log::setSink([&](const std::string& l) { log.push_back(l); });
    // A target without any area gives null and writes one log line.
    EXPECT_EQ(IMUIUtility::scaleImageToSizeSize(*wide, {0, 0}), nullptr);
    fd::Log::setSink(nullptr);
    fd::Log::setEnabled(false);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("could not scale image"), std::string::npos);
}

TEST_F(AlertHudTest, DrawnAlertDismissalHandsItsInputToTheCallback) {
    // The alert is put together by hand, without create or show, so the test itself supplies the
    // type, the field, the callback, the delegate and the parent view.
    auto alert = ui::make<IMAlertView2>();
    alert->alertType = 1;
    alert->textInput = ui::make<ui::TextField>();
    alert->textInput->setText("备注");
    Result r;
    alert->alertCallback = record(r);
    auto helper = std::make_shared<IMUIUtility>();
    alert->delegate = helper;
    window->addSubview(alert);
    // Without animation everything is finished when the call returns, so no time needs to be
    // advanced.
    alert->dismissWithClickedButtonIndexWithAnimate(1, false);
    EXPECT_EQ(r, Result(std::make_pair(1, std::optional<std::string>("备注"))));
    EXPECT_FALSE(alert->alertCallback);
    EXPECT_EQ(alert->superview(), nullptr);
    // Cleared first, so that an answer left from the first dismissal cannot hide a second call.
    r.reset();
    alert->dismissWithClickedButtonIndexWithAnimate(0, false);  // no callback left: nothing
    EXPECT_FALSE(r.has_value());
}

TEST_F(AlertHudTest, AnAlertWithoutABlockCallsNothingWhenDismissed) {
    auto helper = std::make_shared<IMUIUtility>();
    // No callback is set here: the tap must close the alert normally and skip the empty callback.
    auto alert = ui::make<IMAlertView>("提示", "", helper, std::string("好"), std::vector<std::string>{});
    alert->show();
    EXPECT_TRUE(ui::drive::tapAlertButton("好"));
    ui::drive::advance(ui::AlertView::kDismissDuration);
    EXPECT_EQ(alert->superview(), nullptr);
    // With a block but no text input, the text is none.
    Result r;
    auto second = ui::make<IMAlertView>("提示", "", helper, std::string("好"), std::vector<std::string>{"不"});
    second->alertCallback = record(r);
    second->show();
    second->dismissWithClickedButtonIndex(1, false);
    EXPECT_EQ(r, Result(std::make_pair(1, std::optional<std::string>())));
}
