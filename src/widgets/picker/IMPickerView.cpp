/*
 * Runs one shared bottom sheet with a title, a list of rows and Cancel and Confirm buttons.
 * pickerView creates and builds it on first use; each showWithTitleDataArr then replaces the rows,
 * puts the view back on the window and slides it in. Confirm reports a row index to the delegate,
 * and both buttons end in dismissSelf. The instance outlives each showing, so its rows and
 * selection stay until they are replaced.
 */
#include "widgets/picker/IMPickerView.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "foundation/Bundle.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/Window.h"
#include "widgets/overlay/OverlaySupport.h"
#include "widgets/overlay/SheetSlide.h"

namespace {
// Returned by reference so that pickerView can fill the pointer and resetForTesting can empty it.
std::shared_ptr<IMPickerView>& pickerInstance() {
    static std::shared_ptr<IMPickerView> picker;
    return picker;
}

double screenWidth() { return ui::Screen::main().bounds().width(); }
}  // namespace

// The width matches the table's, which is inset 20 points on each side: a 320-point screen gives
// 280. The half-point line at 39.5 ends exactly at the cell's 40-point height and stands in for
// the table's own separators, which build turns off.
IMPickerViewCell::IMPickerViewCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
    double w = screenWidth() - 40;
    nameLab = ui::make<ui::Label>(ui::Rect{0, 0, w, 40});
    nameLab->setTextAlignment(ui::TextAlignment::Center);
    nameLab->setBackgroundColor(ui::Color::clear());
    nameLab->setTextColor(ColorAdditions::imBlackColor());
    contentView().addSubview(nameLab);
    auto line = ui::make<ui::View>(ui::Rect{0, 39.5, w, 0.5});
    line->setBackgroundColor(ui::Color::lightGray());
    contentView().addSubview(line);
}

// The frame is taken once, at creation, from the window or, without one, from the screen. build is
// a separate step because it calls shared_from_this, which needs a shared_ptr that already owns
// the view.
std::shared_ptr<IMPickerView> IMPickerView::pickerView() {
    auto& picker = pickerInstance();
    if (!picker) {
        auto window = ui::Application::shared().window();
        picker = ui::make<IMPickerView>(window ? window->bounds() : ui::Screen::main().bounds());
        picker->build();
    }
    return picker;
}

void IMPickerView::resetForTesting() {
    // Taken off the window first, since the superview would otherwise keep the old picker on
    // screen after the pointer is dropped.
    if (auto& picker = pickerInstance()) picker->removeFromSuperview();
    pickerInstance().reset();
}

IMPickerView::IMPickerView(const ui::Rect& frame) : ui::View(frame) {}

void IMPickerView::build() {
    double w = bounds().width(), h = bounds().height();
    setBackgroundColor(OverlaySupport::dimColor(0.3));
    // The picker is the app's one instance and owns every control below.
    auto dim = ui::Button::withType(ui::ButtonType::Custom);
    dim->setFrame({0, 0, 320, h});
    dim->setBackgroundColor(ui::Color::clear());
    dim->addTarget(this, [this](ui::Control&) { btnCancelClicked(); }, ui::TouchUpInside);
    addSubview(dim);

    shareContent = ui::make<ui::View>(ui::Rect{0, h - kSheetHeight, w, kSheetHeight});
    shareContent->setBackgroundColor(ui::Color::rgba(0.8, 0.8, 0.8, 1));
    addSubview(shareContent);

    titleLabel = ui::make<ui::Label>(ui::Rect{0, 10, w, 20});
    titleLabel->setTextAlignment(ui::TextAlignment::Center);
    titleLabel->setBackgroundColor(ui::Color::clear());
    titleLabel->setTextColor(ui::Color::darkGray());
    titleLabel->setFont(FontAdditions::imNormalBoldFont());
    shareContent->addSubview(titleLabel);

    // Room for four cells of 40 points; longer lists scroll.
    tabView = ui::make<ui::TableView>(ui::Rect{20, 40, screenWidth() - 40, 160}, ui::TableViewStyle::Plain);
    tabView->setBackgroundColor(ui::Color::whiteColor());
    tabView->separatorStyle = ui::TableViewSeparatorStyle::None;
    auto self = std::static_pointer_cast<IMPickerView>(shared_from_this());
    tabView->dataSource = std::static_pointer_cast<ui::TableViewDataSource>(self);
    tabView->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    shareContent->addSubview(tabView);

    // Both buttons differ only in frame, text key and action, so the action comes in as a member
    // pointer and is called on this instance.
    auto button = [this](ui::Rect frame, const std::string& key, void (IMPickerView::*action)()) {
        auto b = ui::Button::withType(ui::ButtonType::Custom);
        b->setFrame(frame);
        std::string text = fd::Bundle::main().localizedString(key);
        b->setTitle(text);
        b->setTitle(text, ui::StateHighlighted);
        b->setTitleColor(ColorAdditions::imQvOrangeColor());
        b->setTitleColor(ui::Color::whiteColor(), ui::StateHighlighted);
        b->titleLabel().setFont(FontAdditions::imNormalFont());
        b->showsTouchWhenHighlighted = true;
        b->addTarget(this, [this, action](ui::Control&) { (this->*action)(); }, ui::TouchUpInside);
        shareContent->addSubview(b);
        return b;
    };
    btnCancel = button({10, 210, 145, 44}, "Cancel", &IMPickerView::btnCancelClicked);
    btnConfirm = button({165, 210, 145, 44}, "Confirm", &IMPickerView::btnConfirmClicked);
}

void IMPickerView::setTitle(const std::string& title) { titleLabel->setText(title); }

std::shared_ptr<ui::TableViewCell> IMPickerView::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    // The cast gives null when there is no cell to reuse or it is of another type; both lead to a
    // new cell.
    auto cell = std::dynamic_pointer_cast<IMPickerViewCell>(table.dequeueReusableCellWithIdentifier(IMPickerViewCell::kIdentifier));
    if (!cell) cell = ui::make<IMPickerViewCell>();
    cell->selectionStyle = ui::TableViewCellSelectionStyle::Gray;
    cell->setFrame({0, 0, screenWidth() - 40, 40});
    // The index isn't checked, so the table must be reloaded whenever arrTitle changes.
    cell->nameLab->setText(arrTitle[size_t(path.row)]);
    return cell;
}

// Can be called while the sheet is already up: the view is taken out and added again, which puts
// it on top of the window's other views, and the slide starts anew from below.
void IMPickerView::showWithTitleDataArr(const std::optional<std::string>& title, std::vector<std::string> rows) {
    arrTitle = std::move(rows);
    tabView->reloadData();
    auto self = shared_from_this();
    removeFromSuperview();
    OverlaySupport::addToApplicationWindow(self);
    SheetSlide::slideIn(*this, *shareContent, kDuration);
    // A missing title and an empty one both fall back to the localized default.
    setTitle(title && !title->empty() ? *title : fd::Bundle::main().localizedString("picker_discount_title", ""));
    std::weak_ptr<IMPickerView> weak = std::static_pointer_cast<IMPickerView>(self);
    // Assigning replaces the token of an earlier showing, so repeated calls leave one
    // subscription. The weak pointer keeps the handler from owning the view that owns its token.
    kickout_ = OverlaySupport::observeDialogClose([weak] {
        if (auto s = weak.lock()) s->notifyUserKickout();
    });
}

void IMPickerView::btnConfirmClicked() {
    // A choice beyond the rows now shown (carried over from a longer list) reports nothing.
    int row = selected_ ? selected_->row : 0;
    // Without a selection row is 0, so Confirm reports the first row. For an empty list 0 < 0
    // fails and nothing is reported; the sheet closes in either case.
    if (row < int(arrTitle.size()))
        if (auto d = delegate.lock()) d->IMPickerViewSelect(*this, row);
    dismissSelf();
}

void IMPickerView::btnCancelClicked() { dismissSelf(); }

// The token goes first, so a close-all notification during the slide doesn't start a second one.
// The overlay leaves the window only when the slide has finished.
void IMPickerView::dismissSelf() {
    kickout_ = fd::ObserverToken();
    SheetSlide::slideOut(*this, *shareContent, kDuration);
}
