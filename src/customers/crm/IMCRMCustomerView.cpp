/*
 * Draws a header bar with two faces lying side by side, the buttons and the search field, and
 * slides between them. The constructor builds the button face only; clickSearch builds the search
 * face one width to the right and moves both left, and cancelClick moves them back. Taps and typed
 * text are forwarded to a weakly held delegate, and nothing is sent once it is gone.
 */
#include "customers/crm/IMCRMCustomerView.h"

#include "base/screen/ButtonAdditions.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/IMTextFieldAdditions.h"
#include "foundation/Bundle.h"
#include "ui/Image.h"

IMCRMCustomerView::IMCRMCustomerView(const ui::Rect& frame) : ui::View(frame) {
    // Hides the search face while it waits beyond the right edge, and the button face once it has
    // slid out to the left.
    setClipsToBounds(true);
    const double width = frame.width();
    commonView = ui::make<ui::View>(ui::Rect(0, 0, width, kHeight));
    commonView->setBackgroundColor(ColorAdditions::imMidLightBkgColor());
    addSubview(commonView);

    auto bottomLine = ui::make<ui::View>(ui::Rect(0, kHeight - 0.5, width, 0.5));
    bottomLine->setBackgroundColor(ColorAdditions::imSepLineColor());
    commonView->addSubview(bottomLine);

    sendAllBtn = ButtonAdditions::imLightGrayBorderBtn();
    sendAllBtn->setFrame(ui::Rect(10, (kHeight - 35) / 2, 100, 35));
    sendAllBtn->setTitle(fd::Bundle::main().localizedString("sendMessage_globle"));
    sendAllBtn->addTarget(this, [this](ui::Control&) { sendAll(); }, ui::TouchUpInside);
    commonView->addSubview(sendAllBtn);

    searchBtn = ui::make<ui::Button>(ui::ButtonType::Custom);
    searchBtn->setFrame(ui::Rect(width - 15 - 35, (kHeight - 35) / 2, 35, 35));
    searchBtn->setImage(ui::Image::named("search_brownMiddle"));
    searchBtn->setAccessibilityLabel("crm_search");
    searchBtn->addTarget(this, [this](ui::Control&) { clickSearch(); }, ui::TouchUpInside);
    commonView->addSubview(searchBtn);

    addBtn = ui::make<ui::Button>(ui::ButtonType::Custom);
    // Placed from the search button, so it follows when that one moves: at a width of 320 the
    // search button starts at 270 and this one at 270 - 11 - 35 = 224.
    addBtn->setFrame(ui::Rect(searchBtn->frame().x() - 11 - 35, (kHeight - 35) / 2, 35, 35));
    addBtn->setImage(ui::Image::named("addCostomerMiddle"));
    addBtn->setAccessibilityLabel("crm_add");
    addBtn->addTarget(this, [this](ui::Control&) { addClick(); }, ui::TouchUpInside);
    commonView->addSubview(addBtn);
}

void IMCRMCustomerView::sendAll() {
    if (auto target = delegate.lock()) target->sendMsgToYourFrid();
}

void IMCRMCustomerView::addClick() {
    if (auto target = delegate.lock()) target->addPeople();
}

// The order matters: the face must exist before it can slide, and its field before it can take the
// focus.
void IMCRMCustomerView::clickSearch() {
    initSearchView();
    showSearchView();
    searchTextFieldGetfocus();
    bIsShowSearch = true;
}

void IMCRMCustomerView::initSearchView() {
    // A new face is built for each search, so the field starts without the previous keyword; the
    // old face is taken out first.
    if (searchView) searchView->removeFromSuperview();
    const double width = bounds().width();
    // At a width of 320 with the buttons at 0, the face starts at 320 and the slide of -320 brings
    // it to 0.
    searchView = ui::make<ui::View>(ui::Rect(commonView->frame().x() + width, 0, width, kHeight));
    searchView->setBackgroundColor(ColorAdditions::imMidLightBkgColor());
    addSubview(searchView);

    // fieldDelegate is read here, so it has to be set before the search is opened.
    searchField = IMTextFieldAdditions::imRoundBorderSearchView(fieldDelegate);
    searchField->setFrame(ui::Rect(10, (kHeight - 35) / 2, width - 75, 35));
    searchField->setPlaceholder("输入搜索条件");
    searchField->addTarget(this, [this](ui::Control&) { tfValueChange(); }, ui::EditingChanged);
    searchView->addSubview(searchField);

    cancelBtn = ButtonAdditions::imWhiteBorderBtn();
    // At a width of 320 the field runs from 10 to 255 and the button from 265 to 310, leaving a
    // margin of 10 on the right.
    cancelBtn->setFrame(ui::Rect(searchField->frame().maxX() + 10, (kHeight - 35) / 2, 45, 35));
    cancelBtn->setTitle("取消");
    cancelBtn->addTarget(this, [this](ui::Control& c) { cancelClick(static_cast<ui::Button*>(&c)); }, ui::TouchUpInside);
    searchView->addSubview(cancelBtn);
}

void IMCRMCustomerView::showSearchView() { slideFaces(-bounds().width(), true); }

void IMCRMCustomerView::searchTextFieldGetfocus() {
    if (searchField) searchField->becomeFirstResponder();
}

void IMCRMCustomerView::cancelClick(ui::Button* sender) {
    // The delegate is told first, while bIsShowSearch is still true and the faces have not yet
    // moved.
    if (auto target = delegate.lock()) target->cancelSearchViewEditStyle();
    hideSearchView(sender != nullptr);
    bIsShowSearch = false;
}

void IMCRMCustomerView::hideSearchView(bool animated) {
    // At 0 the buttons are already in view. Without this check a cancel with no search open would
    // push both faces a full width to the right.
    if (commonView->frame().x() == 0) return;
    slideFaces(bounds().width(), animated);
}

void IMCRMCustomerView::tfValueChange() {
    if (auto target = delegate.lock()) target->doSearch(searchField ? searchField->text() : std::string());
}

// Shifts both faces by the same distance from wherever they are, so they stay side by side; a
// negative value moves them left. The search face is skipped while it has not been built.
void IMCRMCustomerView::slideFaces(double by, bool animated) {
    auto move = [this, by] {
        for (auto* face : {commonView.get(), searchView.get()}) {
            if (!face) continue;
            ui::Rect frame = face->frame();
            frame.origin.x += by;
            face->setFrame(frame);
        }
    };
    if (animated)
        ui::View::animate(kSlideDuration, move);
    else
        move();
}
