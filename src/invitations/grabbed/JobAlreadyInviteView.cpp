/*
 * Lays out the grabbed list's table, foot bar and empty-state placeholder, and switches between
 * two states. showListView shortens the table to make room for the foot bar, while showNoListView
 * gives the table the full height and shows the placeholder. Both dereference the children without
 * checks, so the view has to come from initWithFrame, which builds them. The screen that uses the
 * view supplies the table's data source and the action of moreButton.
 */
#include "invitations/grabbed/JobAlreadyInviteView.h"

#include "base/screen/ButtonAdditions.h"
#include "base/screen/ColorAdditions.h"
#include "foundation/Bundle.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Value.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TableView.h"
#include "widgets/IMBaseViewController.h"
#include "widgets/placeholder/JobNoDataView.h"

JobAlreadyInviteView::~JobAlreadyInviteView() { FD_LOG("dealloc JobAlreadyInviteView"); }

// Building is a separate step because build calls shared_from_this, which works only once a
// shared_ptr owns the view and so cannot be used in the constructor.
std::shared_ptr<JobAlreadyInviteView> JobAlreadyInviteView::initWithFrame(const ui::Rect& frame) {
    auto view = ui::make<JobAlreadyInviteView>(frame);
    view->build();
    return view;
}

void JobAlreadyInviteView::build() {
    const double width = ui::Screen::main().bounds().width();
    const double height = frame().height();
    setBackgroundColor(ui::Color::whiteColor());

    // The table ends exactly where the foot bar begins: with a frame 603 high it takes 554 points
    // and the bar the last 49.
    listView = ui::make<ui::TableView>(ui::Rect(0, 0, width, height - kFootHeight), ui::TableViewStyle::Plain);
    listView->setBackgroundColor(ui::Color::clear());
    listView->showsVerticalScrollIndicator = false;
    listView->setTableFooterView(ui::make<ui::View>(ui::Rect(0, 0, 1, 1)));
    addSubview(listView);

    const ui::Color footColor = ColorAdditions::colorWithHex(0xF8F9FB);
    footView = ui::make<ui::View>(ui::Rect(0, height - kFootHeight, width, kFootHeight));
    footView->setBackgroundColor(footColor);
    // The foot bar and the placeholder both start hidden, so neither shows until the first result
    // picks a state.
    footView->setHidden(true);
    addSubview(footView);
    moreButton = ButtonAdditions::imButtonWithNmlColorWithHighLightedColorWithNmlFontColorWithHighLightedFontColor(
        footColor, footColor, ColorAdditions::imQvOrangeColor(), ColorAdditions::imLightGrayColor());
    // The button starts half a point down, leaving that strip to the separator line added below.
    moreButton->setFrame(ui::Rect(0, 0.5, width, kFootHeight - 0.5));
    moreButton->setTitle(fd::Bundle::main().localizedString("job_prefer_searchmore"), ui::StateNormal);
    footView->addSubview(moreButton);
    auto line = ui::make<ui::View>(ui::Rect(0, 0, width, 0.5));
    line->setBackgroundColor(ColorAdditions::imSepLineColor());
    footView->addSubview(line);

    jobNoDataView = ui::make<JobNoDataView>(ui::Rect(0, 0, width, listView->frame().height()));
    // The view owns the placeholder, which is given this callback; a strong capture could form a
    // cycle that keeps the view alive.
    std::weak_ptr<JobAlreadyInviteView> weak = std::static_pointer_cast<JobAlreadyInviteView>(shared_from_this());
    jobNoDataView->showNoDataViewWithStrTextBtnTargetSelector(
        fd::Bundle::main().localizedString("job_grab_list_alert_2"), std::string("去优化"), [weak] {
            if (auto self = weak.lock()) self->buttonClick();
        });
    jobNoDataView->setHidden(true);
    listView->addSubview(jobNoDataView);
}

// The height is computed afresh from the view's own frame, not from the table's current one, so
// the two show methods can be called repeatedly and in either order.
void JobAlreadyInviteView::showListView() {
    const ui::Rect table = listView->frame();
    listView->setFrame(ui::Rect(table.x(), table.y(), table.width(), frame().height() - kFootHeight));
    jobNoDataView->setHidden(true);
    footView->setHidden(false);
}

void JobAlreadyInviteView::showNoListView() {
    const ui::Rect table = listView->frame();
    listView->setFrame(ui::Rect(table.x(), table.y(), table.width(), frame().height()));
    jobNoDataView->setHidden(false);
    footView->setHidden(true);
}

// The tab change is announced first and does not depend on the screen. The pop is skipped when the
// screen is gone or has no navigation controller.
void JobAlreadyInviteView::buttonClick() {
    fd::NotificationCenter::defaultCenter().post("TabBarControllerChanged", nullptr, fd::Value(kManagerTab));
    auto screen = currentViewController.lock();
    if (screen && screen->navigationController()) screen->navigationController()->popViewController(true);
}
