/*
 * Shows the promotion menu for one record and carries out the choice. The record and the rows are
 * kept when the menu opens, and the button index later picks a row, which leads to the delegate or
 * to a pushed promotion page. When that page reports its closing, the proxy fetches the state
 * again, and the answer is stored in the record before the table reloads. The screen, the table
 * and the delegate are held weakly, so the handler keeps none of them alive.
 */
#include "posting/promotion/IMBusinessAccessHander.h"

#include "foundation/Bundle.h"
#include "foundation/Log.h"
#include "posting/notes/IMUserNoteModel.h"
#include "posting/promotion/IMBusinessAccessViewController.h"
#include "storage/models/JobPositionDataModel.h"
#include "storage/models/IMBusinessAccessDataModel.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

std::shared_ptr<IMBusinessAccessHander> IMBusinessAccessHander::initWithViewControllerWithPostTableView(
    std::weak_ptr<ui::ViewController> screen, std::weak_ptr<ui::TableView> table) {
    auto handler = std::make_shared<IMBusinessAccessHander>();
    handler->screen_ = std::move(screen);
    handler->table_ = std::move(table);
    // The proxy belongs to the handler and points back weakly, so the two form no cycle. This
    // needs the finished shared_ptr and is therefore done here, not in a constructor.
    handler->businessProxy->setDelegate(std::weak_ptr<IMBusinessAccessProxyDelegate>(handler));
    return handler;
}

// Tries the two known record classes first and then the holder interface. A null record fails each
// cast and gives null.
std::shared_ptr<IMBusinessAccessDataModel> IMBusinessAccessHander::bizstateOf(const std::shared_ptr<IMBaseObjectModel>& record) {
    if (auto position = std::dynamic_pointer_cast<JobPositionDataModel>(record)) return position->bizstate;
    if (auto note = std::dynamic_pointer_cast<IMUserNoteModel>(record)) return note->bizstate;
    if (auto holder = std::dynamic_pointer_cast<IMBusinessStateHolder>(record)) return holder->storedBizstate();
    return nullptr;
}

// Uses the same class order as bizstateOf, so a state is read back from where it was stored. On
// false nothing was stored.
bool IMBusinessAccessHander::setBizstateOf(const std::shared_ptr<IMBaseObjectModel>& record,
                                           std::shared_ptr<IMBusinessAccessDataModel> state) {
    if (auto position = std::dynamic_pointer_cast<JobPositionDataModel>(record)) {
        position->bizstate = std::move(state);
        return true;
    }
    if (auto note = std::dynamic_pointer_cast<IMUserNoteModel>(record)) {
        note->bizstate = std::move(state);
        return true;
    }
    if (auto holder = std::dynamic_pointer_cast<IMBusinessStateHolder>(record)) {
        holder->setBizstate(std::move(state));
        return true;
    }
    return false;
}

void IMBusinessAccessHander::showBusinessMenuWithInfoWithOtherTitle(const std::shared_ptr<IMBaseObjectModel>& record,
                                                                    const std::vector<std::string>& otherTitles) {
    info = record;
    // Rows stand in button order, because the click handler uses the button index as an index into
    // them.
    rows_.clear();
    for (const auto& title : otherTitles) rows_.push_back({title, 0});
    auto& bundle = fd::Bundle::main();
    if (auto state = bizstateOf(record)) {
        // A permission that is not set counts as not allowed.
        if (state->cancpc.value_or(false)) rows_.push_back({bundle.localizedString("business_accurate_title"), kKindPrecise});
        if (state->cantop.value_or(false)) rows_.push_back({bundle.localizedString("business_stickie_title"), kKindTop});
        if (state->canadvt.value_or(false))
            rows_.push_back({bundle.localizedString("business_intelligent_title"), kKindIntelligent});
    }
    std::vector<std::string> titles;
    for (const auto& row : rows_) titles.push_back(row.title);
    menus = titles;
    // menus holds one entry more than rows_. With two extra titles and top placement allowed,
    // rows_ has indexes 0 to 2 and Cancel is number 3, which the click handler ignores.
    menus.push_back(bundle.localizedString("Cancel"));
    actionSheet = ui::make<IMActionSheet>(std::nullopt, weak_from_this(), bundle.localizedString("Cancel"), std::nullopt,
                                          titles);
    actionSheet->showInView(nullptr);
}

void IMBusinessAccessHander::actionSheetClickedButtonAtIndex(IMActionSheet&, int index) {
    if (index < 0 || index >= static_cast<int>(rows_.size())) return;  // Cancel
    // A copy, so changing the kind below leaves the stored row alone.
    Row row = rows_[size_t(index)];
    // Chosen by its title, so an extra title that reads like a service acts as that service.
    auto& bundle = fd::Bundle::main();
    // A match replaces the row's own kind. An extra title equal to the localized Cancel ends the
    // call without reaching the delegate.
    if (row.title == bundle.localizedString("business_accurate_title"))
        row.kind = kKindPrecise;
    else if (row.title == bundle.localizedString("business_stickie_title"))
        row.kind = kKindTop;
    else if (row.title == bundle.localizedString("business_intelligent_title"))
        row.kind = kKindIntelligent;
    else if (row.title == bundle.localizedString("Cancel"))
        return;
    if (row.kind == 0) {
        if (auto d = delegate.lock()) d->otherTitleSelectWithInfo(row.title, info);
        return;
    }
    auto screen = screen_.lock();
    auto* navigation = screen ? screen->navigationController() : nullptr;
    // Without a living screen inside a navigation controller there is nowhere to push the page, so
    // the choice has no effect.
    if (!navigation) return;
    business = std::make_shared<IMBusinessAccessViewController>(info, row.kind);
    business->delegate = std::weak_ptr<IMBusinessAccessViewControllerDelegate>(shared_from_this());
    // Kept for the state request made when the page closes.
    infoId = business->infoId;
    business->hidesBottomBarWhenPushed = true;
    screen->hidesBottomBarWhenPushed = true;
    navigation->pushViewController(business, true);
    // Back on a root screen the tab bar shows again.
    if (navigation->viewControllers().size() <= 2) screen->hidesBottomBarWhenPushed = false;
}

void IMBusinessAccessHander::businessViewControllerWillClose() { businessProxy->reqBusinessState(infoId); }

void IMBusinessAccessHander::reqBusinessStateSuccess(const std::shared_ptr<IMBusinessAccessDataModel>& state) {
    // Stored before the reload, so that rows drawn from the record see the new state.
    setBizstateOf(info, state);
    if (auto table = table_.lock()) table->reloadData();
}

// The record keeps the state it had, and the table is not reloaded.
void IMBusinessAccessHander::reqBusinessStateFail(const std::string&) { FD_LOG("%s", "error business state!"); }
