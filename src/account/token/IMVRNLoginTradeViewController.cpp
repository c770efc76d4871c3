/*
 * Lists accounts in a table and reports the tapped one. The constructor stores the list,
 * viewDidLoad makes the screen both data source and delegate of the table, and the rows are then
 * read by index from `accounts_`. A tap goes to the delegate first and then closes whatever shows
 * the list.
 */
#include "account/token/IMVRNLoginTradeViewController.h"

#include "foundation/Bundle.h"
#include "ui/NavigationController.h"
#include "ui/TableViewCell.h"
#include "widgets/popup/IMPopupView.h"

// Anything but an array becomes an empty one, which gives a row count of 0.
IMVRNLoginTradeViewController::IMVRNLoginTradeViewController(fd::Value accounts)
    : accounts_(accounts.is_array() ? std::move(accounts) : fd::Value::array()) {}

void IMVRNLoginTradeViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    setTitle(fd::Bundle::main().localizedString("账号选择"));
    auto bounds = view()->bounds();
    tableView = ui::make<ui::TableView>(ui::Rect{0, 0, bounds.width(), bounds.height() - 64}, ui::TableViewStyle::Plain);
    tableView->separatorInset = {};
    tableView->setTableFooterView(ui::make<ui::View>());
    // shared_from_this needs an owning shared pointer, so this can't move to the constructor.
    auto self = std::static_pointer_cast<IMVRNLoginTradeViewController>(shared_from_this());
    tableView->dataSource = self;
    tableView->setDelegate(self);
    view()->addSubview(tableView);
}

int IMVRNLoginTradeViewController::numberOfRowsInSection(ui::TableView&, int) { return int(accounts_.size()); }

std::shared_ptr<ui::TableViewCell> IMVRNLoginTradeViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                       ui::IndexPath path) {
    auto cell = table.dequeueReusableCellWithIdentifier("CellIdentifier");
    if (!cell) cell = ui::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, "CellIdentifier");
    const auto& account = accounts_[size_t(path.row)];
    // An account without a name gives a blank row, and a name that isn't a string is shown as
    // JSON, so the number 12 reads "12". Setting even a blank text overwrites what a reused cell
    // showed.
    std::string name;
    if (account.is_object() && account.contains("name"))
        name = account["name"].is_string() ? account["name"].get<std::string>() : account["name"].dump();
    cell->textLabel().setText(name);
    cell->textLabel().setTextAlignment(ui::TextAlignment::Center);
    cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    return cell;
}

void IMVRNLoginTradeViewController::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
    // Kept alive through the calls below, which may drop the pop-up that holds this list.
    auto self = shared_from_this();
    if (auto d = delegate.lock()) d->selectAccountToLogin(accounts_[size_t(path.row)]);
    // The pop-up has priority; only without one is the screen popped from its navigation
    // controller.
    if (auto popup = IMPopupView::imPopupView(*this)) {
        popup->dissmisPopupViewWithAnimated(true);
    } else if (auto* nav = navigationController()) {
        nav->popViewController(true);
    }
}
