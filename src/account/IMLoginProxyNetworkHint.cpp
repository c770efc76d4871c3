// The no-network bar over the desk's message and workbench tabs.
#include "account/IMLoginProxy.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "foundation/Bundle.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TabBarController.h"

namespace {

constexpr double kBarHeight = 44;

// Builds a new bar on each call, since a view can sit in only one parent and every host needs its
// own. The label starts at 60 and is 75 narrower than the screen, which leaves 15 free at the
// right edge.
std::shared_ptr<ui::View> createHintView() {
    double width = ui::Screen::main().bounds().width();
    auto bar = ui::make<ui::View>(ui::Rect(0, 0, width, kBarHeight));
    bar->setBackgroundColor(ColorAdditions::imTopTipsBarBkgColor());
    // hideNetwordErrorHint finds the bar among the subviews by this tag.
    bar->setTag(IMLoginProxy::kHintViewTag);
    auto icon = ui::make<ui::ImageView>(ui::Image::named("common_icon_warning"));
    icon->setFrame(ui::Rect(30, 11, 22, 22));
    bar->addSubview(icon);
    auto label = ui::make<ui::Label>(ui::Rect(60, 0, width - 75, kBarHeight));
    label->setTextAlignment(ui::TextAlignment::Left);
    label->setTextColor(ui::Color::white(1));
    label->setFont(FontAdditions::im30pxFont());
    label->setText(fd::Bundle::main().localizedString("noavailablenetwork"));
    bar->addSubview(label);
    return bar;
}

// The first screens of the desk's tabs that carry the bar.
std::vector<std::shared_ptr<ui::ViewController>> hintHosts(IMLoginProxy& proxy) {
    std::vector<std::shared_ptr<ui::ViewController>> hosts;
    auto tabs = proxy.mainTabVC ? proxy.mainTabVC() : nullptr;
    // Without tabs or without the showsNetworkHint test no screen qualifies, and both callers then
    // do nothing.
    if (!tabs || !proxy.showsNetworkHint) return hosts;
    for (const auto& tab : tabs->viewControllers()) {
        auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(tab);
        if (!navigation || navigation->viewControllers().empty()) continue;
        const auto& first = navigation->viewControllers().front();
        if (first && proxy.showsNetworkHint(*first)) hosts.push_back(first);
    }
    return hosts;
}

}  // namespace

// Does nothing while the bar is up; a second pass would push the content down by another 44.
void IMLoginProxy::showNetwordErrorHint() {
    if (bShowNetworkErrorHint) return;
    for (const auto& host : hintHosts(*this)) {
        auto view = host->view();
        double height = view->frame().height();
        for (const auto& subview : view->subviews()) {
            ui::Rect frame = subview->frame();
            double oldY = frame.y();
            frame.origin.y += kBarHeight;
            // A subview is shortened only if the move would take it past the bottom. In a view 600
            // high, one at 0 with height 600 ends at 44 with height 556; one at 10 with height 100
            // just moves to 54.
            if (oldY + frame.height() + kBarHeight > height) frame.size.height -= kBarHeight;
            subview->setFrame(frame);
        }
        // Added after the loop, so the bar itself is not moved.
        view->addSubview(createHintView());
        // Set per host, so with no host the flag stays false and a later call tries again.
        bShowNetworkErrorHint = true;
    }
}

void IMLoginProxy::hideNetwordErrorHint() {
    if (!bShowNetworkErrorHint) return;
    for (const auto& host : hintHosts(*this)) {
        auto view = host->view();
        double height = view->frame().height();
        // A copy of the list, because removing the bar changes the view's own subviews during the
        // loop.
        auto subviews = view->subviews();
        for (const auto& subview : subviews) {
            if (subview->tag() == kHintViewTag) {
                subview->removeFromSuperview();
                bShowNetworkErrorHint = false;
                continue;
            }
            ui::Rect frame = subview->frame();
            if (frame.y() + frame.height() + kBarHeight > height) frame.size.height += kBarHeight;
            frame.origin.y -= kBarHeight;
            subview->setFrame(frame);
        }
    }
}
