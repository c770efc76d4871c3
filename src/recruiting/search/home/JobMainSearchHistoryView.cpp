/*
 * Shows the stored recent searches as a row of buttons and turns a tap on one into a new search.
 * Every change ends in redraw, which reads the list from JobSearchHistoryManager, rebuilds the
 * buttons, sets the hidden state and lays the row out. The view keeps no texts beyond those on its
 * buttons, so the stored list stays the one source. Taps reach the home screen through
 * mainSearchViewCtr, which has to be set for a tap to search.
 */
#include "recruiting/search/home/JobMainSearchHistoryView.h"

#include "recruiting/search/home/JobMainSearchViewController.h"
#include "recruiting/search/home/JobSearchHistoryManager.h"

#include "base/net/report/JobReport.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "base/screen/StringSizeAdditions.h"
#include "foundation/Value.h"

#include <algorithm>

std::shared_ptr<JobMainSearchHistoryView> JobMainSearchHistoryView::initWithFrame(const ui::Rect& frame) {
    auto view = ui::make<JobMainSearchHistoryView>(frame);
    // The overlay\'s tap, in this panel\'s own looks.
    view->setUpBlack();
    view->setAlpha(1);
    view->setBackgroundColor(ColorAdditions::imWhiteColor());
    view->setClipsToBounds(true);
    view->titleLabel = ui::make<ui::Label>();
    view->titleLabel->setText("最近搜索");
    view->titleLabel->setFont(FontAdditions::im28pxFont());
    view->titleLabel->setTextColor(ColorAdditions::imMidLightGrayColor());
    view->addSubview(view->titleLabel);
    std::weak_ptr<JobMainSearchHistoryView> weak =
        std::static_pointer_cast<JobMainSearchHistoryView>(view->shared_from_this());
    view->redraw();
    return view;
}

void JobMainSearchHistoryView::insertSearchText(const std::string& text) {
    JobSearchHistoryManager::insertSearchText(text);
    redraw();
}

void JobMainSearchHistoryView::entryClicked(const std::string& title) {
    JobReport::jobPUReportWithDictionary("tjob_fjqzz_sjl_zjbq_click", fd::Value());
    if (auto home = mainSearchViewCtr.lock()) home->clickHistorySearchWithString(title);
}

// Rebuilds the row from nothing instead of comparing old and new entries. The old buttons must
// leave the superview before the vector is cleared, as clearing it drops only this view's own
// references and they would stay on screen.
void JobMainSearchHistoryView::redraw() {
    for (const auto& button : entryButtons) button->removeFromSuperview();
    entryButtons.clear();
    std::weak_ptr<JobMainSearchHistoryView> weak =
        std::static_pointer_cast<JobMainSearchHistoryView>(shared_from_this());
    for (const auto& entry : JobSearchHistoryManager::searchHistory()) {
        auto button = ui::make<ui::Button>();
        button->setTitle(entry);
        button->setTitleColor(ColorAdditions::imDarkGrayColor());
        button->titleLabel().setFont(FontAdditions::im28pxFont());
        button->layer().setBorderWidth(0.5);
        button->layer().setBorderColor(ColorAdditions::imSepLineColor());
        button->layer().setCornerRadius(4);
        // The handler holds the view weakly, because the view owns the button and the button owns
        // the handler; a strong pointer would close a cycle. It also carries its own copy of the
        // entry, since the loop's list is gone by the time of a tap.
        button->addTarget(this, [weak, entry](ui::Control&) {
            if (auto self = weak.lock()) self->entryClicked(entry);
        }, ui::TouchUpInside);
        addSubview(button);
        entryButtons.push_back(button);
    }
    setHidden(entryButtons.empty());
    layoutSubviews();
}

void JobMainSearchHistoryView::layoutSubviews() {
    titleLabel->setFrame(ui::Rect(15, 10, 200, 20));
    // A third of what is left after the two side margins of 15 and two gaps of 10. At a width of
    // 320 that is (320 - 30 - 20) / 3 = 90, so three full buttons start at 15, 115 and 215 and end
    // at 305, just at the right margin.
    const double most = (bounds().width() - 30 - 20) / 3;
    double x = 15;
    for (const auto& button : entryButtons) {
        const double fitted = StringSizeAdditions::imSizeWithFont(button->currentTitle(), button->titleLabel().font()).width;
        // The 24 leaves 12 of padding on either side of the text; a longer text is held at the
        // one-third limit.
        const double width = std::min(fitted + 24, most);
        button->setFrame(ui::Rect(x, 38, width, 30));
        x += width + 10;
    }
}
