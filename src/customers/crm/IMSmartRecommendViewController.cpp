/*
 * Builds a static page from fixed texts: a count strip on top, an empty notice and a wrapped
 * explanation below. Nothing is loaded or refreshed, so all the work happens once in viewDidLoad,
 * after init has set the title.
 */
#include "customers/crm/IMSmartRecommendViewController.h"

#include "base/screen/ColorAdditions.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"

std::shared_ptr<IMSmartRecommendViewController> IMSmartRecommendViewController::init() {
    auto screen = std::make_shared<IMSmartRecommendViewController>();
    screen->setTitle(kTitle);
    return screen;
}

void IMSmartRecommendViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    const double width = ui::Screen::main().size().width;
    view()->setBackgroundColor(ui::Color::whiteColor());

    initNavigationRightTextButtonActionTarget(
        "编辑", &IMSmartRecommendViewController::editBtnClicked,
        std::static_pointer_cast<IMSmartRecommendViewController>(shared_from_this()));
    // The item exists only after the call above has built it, so it is disabled here and then
    // handed back to the navigation item.
    if (auto item = navigationItem().rightBarButtonItem()) {
        item->enabled = false;
        navigationItem().setRightBarButtonItem(item);
    }

    auto strip = ui::make<ui::View>(ui::Rect(0, 0, width, 30));
    strip->setBackgroundColor(ColorAdditions::colorWithStringColorAlpha("#ecf8fe", 1));
    view()->addSubview(strip);
    // Starts 15 in and is 15 narrower than the strip, so it ends at the right edge: 15 + 305 on a
    // 320 wide screen.
    auto count = ui::make<ui::Label>(ui::Rect(15, 0, width - 15, 30));
    count->setText(kStripText);
    count->setFont(ui::Font::systemFont(14));
    count->setTextColor(ColorAdditions::imBrownFontColor());
    strip->addSubview(count);

    auto empty = ui::make<ui::Label>(ui::Rect(0, 130, width, 30));
    empty->setText(kEmptyText);
    empty->setFont(ui::Font::systemFont(18));
    empty->setTextColor(ColorAdditions::imBrownFontColor());
    empty->setTextAlignment(ui::TextAlignment::Center);
    view()->addSubview(empty);

    auto explanation = ui::make<ui::Label>(ui::Rect(0, 170, width, 100));
    explanation->setText("智能推荐功能，会给您推荐符合条件的潜在客户，\n随时随地把握商机！\n\n*注：此功能目前仅对房产租房和二手房经纪人开放。");
    explanation->setFont(ui::Font::systemFont(14));
    explanation->setTextColor(ColorAdditions::imBrownFontColor());
    explanation->setTextAlignment(ui::TextAlignment::Center);
    explanation->setNumberOfLines(0);
    // Zero lines lifts the line limit, so measuring at full width, with up to 1000 in height,
    // gives the wrapped height that replaces the provisional 100.
    explanation->setFrame(ui::Rect(0, 170, width, explanation->sizeThatFits({width, 1000}).height));
    view()->addSubview(explanation);
}
