/*
 * Builds a bar of equal-width buttons from a list of titles and switches them by the state of the
 * record it holds. A button's tag is kButtonTagBase plus its index in itemArray, and that pairing
 * serves both ways: from a title to its button when state is applied, and from a pressed button
 * back to the title the delegate is told. The titles in itemArray therefore decide what a press
 * means, not the text drawn on the button. The record has to be set before updateView, which picks
 * the rules by the record's type.
 */
#include "positions/rows/JobPositionManagementView.h"

#include "positions/model/JobFastPositionDataModel.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "storage/models/JobPositionDataModel.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "widgets/badge/IMBadgeView.h"

std::shared_ptr<JobPositionManagementView> JobPositionManagementView::initWithItemArray(
    const std::vector<std::string>& titles) {
    auto bar = ui::make<JobPositionManagementView>();
    bar->itemArray = titles;
    // The button handlers take a weak pointer through shared_from_this, which needs an owning
    // shared_ptr to exist already, so the buttons are built here and not in a constructor.
    bar->initView();
    return bar;
}

void JobPositionManagementView::initView() {
    // Without titles the bar shrinks to nothing and returns before the division by the number of
    // titles.
    if (itemArray.empty()) {
        setBounds(ui::Rect());
        return;
    }
    const double screen = ui::Screen::main().bounds().width();
    setBounds(ui::Rect(0, 0, screen, kHeight));
    setBackgroundColor(ColorAdditions::imLightBkgColor());
    // Four titles on a screen 320 wide give buttons of 80 each, at x 0, 80, 160 and 240.
    const double width = screen / static_cast<double>(itemArray.size());
    for (size_t i = 0; i < itemArray.size(); ++i) {
        const int tag = kButtonTagBase + static_cast<int>(i);
        // A button that already carries the tag is taken over, so one index never gets a second
        // button.
        auto* found = dynamic_cast<ui::Button*>(viewWithTag(tag));
        std::shared_ptr<ui::Button> made;
        if (!found) {
            made = ui::Button::withType(ui::ButtonType::Custom);
            addSubview(made);
            found = made.get();
        }
        ui::Button& button = *found;
        button.setFrame(ui::Rect(i * width, 0, width, kHeight));
        button.setTag(tag);
        button.setTitle(itemArray[i]);
        button.setTitleColor(ColorAdditions::imDarkGrayColor(), ui::StateNormal);
        button.setTitleColor(ColorAdditions::imQvOrangeColor(), ui::StateHighlighted);
        button.titleLabel().setFont(FontAdditions::im32pxFont());
        // Drops the handler a reused button may still have for this bar, so that one press is
        // reported once.
        button.removeTarget(this);
        // The bar owns the button and the button owns this handler; a strong pointer here would
        // close the circle and keep the bar alive for good.
        std::weak_ptr<JobPositionManagementView> weak =
            std::static_pointer_cast<JobPositionManagementView>(shared_from_this());
        button.addTarget(
            this,
            [weak](ui::Control& sender) {
                if (auto self = weak.lock()) self->buttonClick(static_cast<ui::Button&>(sender));
            },
            ui::TouchUpInside);
        button.setEnabled(true);
        if (i > 0) {
            auto separator = ui::make<ui::View>();
            separator->setBackgroundColor(ColorAdditions::imSepLineColor());
            // A quarter of the height is left free above and below: in a bar 40 high the line runs
            // from 10 to 30.
            separator->setFrame(ui::Rect(i * width, kHeight / 4, 0.5, kHeight / 2));
            addSubview(separator);
        }
        if (itemArray[i] == "简历") {
            if (!numberTip) {
                // The frame is in the button's own coordinates: in a button 80 wide the tip spans
                // x 55 to 75. It stays hidden until a record with unread resumes is applied.
                numberTip = ui::make<JobNumberTip>(ui::Rect(width - 5 - 20, 4, 20, 20));
                numberTip->bgColor = ColorAdditions::imQvRedColor();
                numberTip->textColor = ui::Color::whiteColor();
                numberTip->setHidden(true);
            }
            button.addSubview(numberTip);
        } else if (itemArray[i] == "修改") {
            if (!editTipView) {
                editTipView = ui::Button::withType(ui::ButtonType::Custom);
                editTipView->setImage(ui::Image::named("JobPostionEditTip"));
                editTipView->setFrame(ui::Rect(width - 5 - 20, 4, 20, 20));
                editTipView->setHidden(true);
            }
            button.addSubview(editTipView);
        }
    }
    auto topLine = ui::make<ui::View>();
    topLine->setBackgroundColor(ColorAdditions::imSepLineColor());
    topLine->setFrame(ui::Rect(0, 0, screen, 0.5));
    addSubview(topLine);
}

// Searches itemArray and goes from the index to the tag, so a renamed button is found only under
// the title itemArray now holds. With equal titles the first one wins.
ui::Button* JobPositionManagementView::buttonTitled(const std::string& title) {
    for (size_t i = 0; i < itemArray.size(); ++i)
        if (itemArray[i] == title) return dynamic_cast<ui::Button*>(viewWithTag(kButtonTagBase + static_cast<int>(i)));
    return nullptr;
}

void JobPositionManagementView::setButtonOff(ui::Button& button) {
    button.setTitleColor(ColorAdditions::imLightGrayColor(), ui::StateNormal);
    button.setEnabled(false);
}

void JobPositionManagementView::updateView() {
    std::optional<std::string> jobtitle;
    if (auto position = std::dynamic_pointer_cast<JobPositionDataModel>(itemData)) jobtitle = position->jobtitle;
    else if (auto fast = std::dynamic_pointer_cast<JobFastPositionDataModel>(itemData)) jobtitle = fast->jobtitle;
    else return;
    // Each row has the same buttons: their labels name the position they act on.
    for (const auto& title : itemArray)
        if (ui::Button* button = buttonTitled(title)) button->setAccessibilityLabel(title + "：" + jobtitle.value_or(""));
    // By now the record is known to be one of the two kinds, which is what lets both methods cast
    // it without a check.
    if (std::dynamic_pointer_cast<JobPositionDataModel>(itemData)) updatePosition();
    else updateFastPosition();
}

// Applies an ordinary position's state. The buttons are looked up before anything else because the
// closed case renames "关闭", after which it can't be found by that title.
void JobPositionManagementView::updatePosition() {
    const auto& position = static_cast<const JobPositionDataModel&>(*itemData);
    const int64_t state = position.jobstate.value_or(0);
    const int64_t info = position.infostate.value_or(0);
    ui::Button* refresh = buttonTitled("刷新");
    ui::Button* edit = buttonTitled("修改");
    ui::Button* close = buttonTitled("关闭");
    auto off = [this](ui::Button* button) {
        if (button) setButtonOff(*button);
    };
    bool reopened = false;
    // Under state 3, or state 0 with infostate 4, nothing can be refreshed, edited or closed.
    // Infostate 5 leaves editing open and shows the tip on that button, and any other state 0
    // leaves only the way to reopen the position.
    if (state == 3 || (state == 0 && info == 4)) {
        off(refresh), off(edit), off(close);
    } else if (state == 0 && info == 5) {
        off(refresh), off(close);
        if (edit) edit->setEnabled(true);
        if (editTipView) editTipView->setHidden(false);
    } else if (state == 0) {
        off(refresh), off(edit);
        if (close) {
            // buttonClick reports the title from itemArray, so the entry has to change along with
            // the visible text; otherwise a press on "恢复" would be passed on as "关闭".
            for (auto& title : itemArray)
                if (title == "关闭") title = "恢复";
            close->setTitle("恢复");
            close->setEnabled(true);
            reopened = true;
        }
    }
    // A premium position can't be edited or closed from the bar whatever its state, but a closed
    // one keeps its "恢复" button.
    if (position.isPremium()) {
        off(buttonTitled("修改"));
        if (!reopened) off(buttonTitled("关闭"));
    }
    if (numberTip) {
        const int64_t unread = position.unreadnum.value_or(0);
        numberTip->setHidden(unread < 1);
        // The count is capped before it is narrowed to int: 3000000000 unread would not fit and is
        // passed on as 1073741824.
        if (unread >= 1) numberTip->setCount(static_cast<int>(std::min<int64_t>(unread, 1 << 30)));
    }
}

void JobPositionManagementView::updateFastPosition() {
    const auto& fast = static_cast<const JobFastPositionDataModel&>(*itemData);
    if (ui::Button* candidates = buttonTitled("候选人")) {
        // The badge is made on the first update and reused after that, so later records change
        // only its text and visibility.
        if (!candidateBadge) {
            const double width = candidates->frame().width();
            candidateBadge = ui::make<ui::Label>();
            candidateBadge->setFrame(ui::Rect(width - 10 - 15, 4, 15, 15));
            candidateBadge->setTextColor(ui::Color::whiteColor());
            candidateBadge->setBackgroundColor(ui::Color::rgba(1, 59.0 / 255, 48.0 / 255));
            // Half of the 15 point side, which together with the clipping makes the square label a
            // circle.
            candidateBadge->layer().setCornerRadius(7.5);
            candidateBadge->setClipsToBounds(true);
            candidateBadge->setFont(ui::Font::systemFont(11));
            candidateBadge->setTextAlignment(ui::TextAlignment::Center);
            candidates->addSubview(candidateBadge);
        }
        const int64_t unread = fast.unreadnum.value_or(0);
        candidateBadge->setText(std::to_string(unread));
        candidateBadge->setHidden(unread == 0);
    }
    if (ui::Button* edit = buttonTitled("修改")) {
        // A missing leftdays counts as 0 and turns editing off; any other value turns it on.
        const bool on = fast.leftdays.value_or(0) != 0;
        edit->setEnabled(on);
        // Only the disabled state's colour is set, so the button has its normal colour again once
        // a later record enables it.
        if (!on) edit->setTitleColor(ColorAdditions::imLightGrayColor(), ui::StateDisabled);
    }
}

// Tag 1002 stands for index 2. A tag outside the list is ignored, and without a living delegate
// the press is dropped.
void JobPositionManagementView::buttonClick(const ui::Button& button) {
    const int index = button.tag() - kButtonTagBase;
    if (index < 0 || index >= static_cast<int>(itemArray.size())) return;
    // A copy, so the title stays valid even if the delegate changes itemArray during the call.
    const std::string title = itemArray[static_cast<size_t>(index)];
    if (auto d = delegate.lock()) d->menuClickCallBackActionTitle(itemData, title);
}
