/*
 * Shows one long localized text that scrolls vertically. loadView sets the margin first, because
 * createNegotiateView uses it for the label's frame and for the scrollable height.
 */
#include "settings/about/IMNegotiateViewController.h"

#include "base/screen/FontAdditions.h"
#include "foundation/Bundle.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"

IMNegotiateViewController::IMNegotiateViewController() { setTitle("用户协议"); }

void IMNegotiateViewController::loadView() {
    IMBaseViewController::loadView();
    initData();
    createNegotiateView();
}

void IMNegotiateViewController::initData() { space = 10; }

void IMNegotiateViewController::createNegotiateView() {
    const double w = ui::Screen::main().bounds().width();
    negotiateScrollView = ui::make<ui::ScrollView>(ui::Rect{0, 0, w, ui::Screen::main().size().height - 64});
    view()->addSubview(negotiateScrollView);
    negotiateLabel = ui::make<ui::Label>();
    negotiateLabel->setFont(FontAdditions::imNormalFont());
    // Zero lifts the line limit, so the text can wrap over as many lines as it needs.
    negotiateLabel->setNumberOfLines(0);
    negotiateLabel->setText(fd::Bundle::main().localizedString("about_negotiate", ""));
    // The huge height leaves only the width as a limit: 300 points on a screen 320 wide.
    const auto size = negotiateLabel->sizeThatFits({w - 2 * space, 1e7});
    negotiateLabel->setFrame({static_cast<double>(space), static_cast<double>(space), w - 2 * space, size.height});
    negotiateScrollView->addSubview(negotiateLabel);
    // Margins above and below count too: a text 1000 high scrolls over 1020.
    negotiateScrollView->setContentSize({w, size.height + 2 * space});
}
