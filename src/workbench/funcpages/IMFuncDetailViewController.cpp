/*
 * Builds a feature's introduction page from its entry: a web view above an optional bar whose
 * button runs the entry's action. The entry must be set before the view loads, since a page
 * without one stays blank. Once on screen, the page takes older pages of its kind off the
 * navigation stack, so going back skips them.
 */
#include "workbench/funcpages/IMFuncDetailViewController.h"

#include "base/screen/ButtonAdditions.h"
#include "base/screen/ColorAdditions.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "widgets/web/IMWebView.h"
#include "workbench/funcpages/IMFuncListDataModel.h"

void IMFuncDetailViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    if (!dataModel) return;
    setTitle(dataModel->detailTitle);
    const ui::Size screen = ui::Screen::main().size();
    const ui::Rect bounds(0, 0, screen.width, screen.height - 64);
    // Without button text the height is 0, so no bar is built and the web view takes the whole
    // area.
    bottomHeight = dataModel->linkBtnText.empty() ? 0 : kBarHeight;
    if (bottomHeight > 0) {
        bottomBar = ui::make<ui::View>(ui::Rect(0, bounds.height() - kBarHeight, bounds.width(), kBarHeight));
        bottomBar->setBackgroundColor(ColorAdditions::colorWithStringColorAlpha("#fdf3f2", 1));
        linkButton = ButtonAdditions::imButtonWithYellowColor();
        linkButton->setFrame(ui::Rect((bounds.width() - 120) / 2, (kBarHeight - 35) / 2, 120, 35));
        linkButton->setTitle(dataModel->linkBtnText, ui::StateNormal);
        // The page owns the button, so a strong capture in its handler would keep both alive.
        std::weak_ptr<IMFuncDetailViewController> weak = std::static_pointer_cast<IMFuncDetailViewController>(shared_from_this());
        linkButton->addTarget(bottomBar.get(), [weak](ui::Control&) {
            if (auto s = weak.lock()) s->linkButtonClicked();
        }, ui::TouchUpInside);
        bottomBar->addSubview(linkButton);
        view()->addSubview(bottomBar);
    }
    webView = IMWebView::initWithFrame(ui::Rect(0, 0, bounds.width(), bounds.height() - bottomHeight));
    view()->addSubview(webView);
    webView->loadRequest(dataModel->detailUtl);
}

void IMFuncDetailViewController::linkButtonClicked() {
    // Goes back when no receiver was given, when it is gone, or when no action is set.
    if (dataModel && !dataModel->linkBtnTarget.expired() && dataModel->linkBtnSelector) dataModel->linkBtnSelector();
    else backAction();
}

void IMFuncDetailViewController::viewDidAppear(bool animated) {
    IMBaseViewController::viewDidAppear(animated);
    auto* navigation = navigationController();
    if (!navigation) return;
    std::vector<std::shared_ptr<ui::ViewController>> kept;
    for (const auto& screen : navigation->viewControllers())
        if (!dynamic_cast<IMFuncDetailViewController*>(screen.get())) kept.push_back(screen);
    // The loop leaves out this page too, so it is put back last, as the top of the stack.
    kept.push_back(shared_from_this());
    // Equal sizes mean no other detail page was found. With list, detail A, detail B the kept
    // stack is list, B: 2 against 3.
    if (kept.size() == navigation->viewControllers().size()) return;
    // The dropped screens live until the bar has taken the new stack's items.
    const auto before = navigation->viewControllers();
    navigation->setViewControllers(kept, false);
}
