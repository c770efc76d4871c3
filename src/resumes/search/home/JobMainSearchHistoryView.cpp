/*
 * Builds and fills the recent-search panel, whose caption, three entry buttons and five hairlines
 * are created once and afterwards only retitled, hidden or moved. The entries come from the store:
 * a refresh reads it, sets the buttons and works out searchHeight_, but leaves the panel's own
 * frame alone. The home must therefore read searchHeight() and lay the page out again when the
 * height may have changed. A tapped entry travels by its title to the home, which stores it again
 * and so calls back into insertSearchText.
 */
#include "resumes/search/home/JobMainSearchHistoryView.h"

#include "resumes/search/home/JobMainSearchViewController.h"

#include "net/report/JobReport.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "foundation/Value.h"
#include "ui/Screen.h"

namespace {
std::shared_ptr<ui::View> historyHairline(ui::View& parent) {
    auto line = ui::make<ui::View>();
    line->setBackgroundColor(ColorAdditions::imSepLineColor());
    line->setUserInteractionEnabled(false);
    parent.addSubview(line);
    return line;
}
}  // namespace

std::shared_ptr<JobMainSearchHistoryView> JobMainSearchHistoryView::initWithFrame(const ui::Rect& frame) {
    auto view = ui::make<JobMainSearchHistoryView>(frame);
    // The overlay's tap, in this panel's own looks.
    view->setUpBlack();
    // Alpha and colour follow setUpBlack so that this panel's values are the last ones set.
    view->setAlpha(1);
    view->setBackgroundColor(ColorAdditions::imWhiteColor());
    view->setClipsToBounds(true);
    view->titleLabel = ui::make<ui::Label>();
    view->titleLabel->setText("最近搜索");
    view->titleLabel->setTextAlignment(ui::TextAlignment::Left);
    view->titleLabel->setFont(FontAdditions::im28pxFont());
    view->titleLabel->setTextColor(ColorAdditions::imMidLightGrayColor());
    view->addSubview(view->titleLabel);
    std::weak_ptr<JobMainSearchHistoryView> weak =
        std::static_pointer_cast<JobMainSearchHistoryView>(view->shared_from_this());
    for (int i = 0; i < 3; ++i) {
        auto button = ui::make<ui::Button>();
        button->setTag(kFirstEntryTag + i);
        button->setTitleColor(ColorAdditions::imDarkGrayColor());
        button->setTitleColor(ColorAdditions::imQvOrangeColor(), ui::StateHighlighted);
        button->titleLabel().setFont(FontAdditions::im32pxFont());
        button->titleLabel().setLineBreakMode(ui::LineBreakMode::TruncatingTail);
        std::weak_ptr<ui::Button> weakButton = button;
        // The view holds the button and the button holds this handler, so both are captured
        // weakly; a strong capture would close a cycle and keep them alive.
        button->addTarget(view.get(), [weak, weakButton](ui::Control&) {
            auto self = weak.lock();
            auto tapped = weakButton.lock();
            if (self && tapped) self->entryClicked(tapped->currentTitle());
        }, ui::TouchUpInside);
        view->addSubview(button);
        view->entryButtons.push_back(button);
    }
    // Under the caption, under the entries, and one left of each entry.
    for (int i = 0; i < 5; ++i) view->lines.push_back(historyHairline(*view));
    // Runs last because the layout it triggers indexes the caption, all three buttons and lines[0]
    // to lines[4].
    view->refreshViewWithData();
    return view;
}

void JobMainSearchHistoryView::insertSearchText(const std::string& text) {
    // insert_Data refuses such a text as well; checking here also saves the redraw.
    if (!JobSearchHistoryManager::isUsableText(text)) return;
    jobSearchManger.insert_Data(text);
    refreshViewWithData();
}

void JobMainSearchHistoryView::entryClicked(const std::string& title) {
    JobReport::jobPUReportWithDictionary("tjob_fjqzz_sjl_zjbq_click", fd::Value());
    // The home stores the title as the newest search, so the buttons are already retitled when
    // this call returns.
    if (auto home = mainSearchViewCtr.lock()) home->clickHistorySearchWithString(title);
}

void JobMainSearchHistoryView::refreshViewWithData() {
    const auto entries = jobSearchManger.get_SearchHistoryData();
    if (entries.empty()) {
        searchHeight_ = 0;
        setHidden(true);
        return;
    }
    // The store may hold more than fits: five entries fill all three buttons with the newest,
    // while a single one fills the first and hides the other two.
    for (size_t i = 0; i < entryButtons.size(); ++i) {
        const bool shown = i < entries.size();
        entryButtons[i]->setTitle(shown ? entries[i] : std::string());
        entryButtons[i]->setHidden(!shown);
    }
    setHidden(false);
    searchHeight_ = kTitleHeight + kEntryHeight;
    layoutSubviews();
}

void JobMainSearchHistoryView::layoutSubviews() {
    // Positions come from the screen width, not from this view's. At 375 points a third is 125, so
    // entries start at 0, 125 and 250 and their lines at 0, 124.75 and 249.5.
    const double width = ui::Screen::main().bounds().width(), third = width / 3;
    titleLabel->setFrame(ui::Rect(15, 0, 200, kTitleHeight));
    lines[0]->setFrame(ui::Rect(0, offsetY, width, 0.5));
    // 30 + 45 - 0.5 = 74.5 keeps the line inside the 75-point height; any lower and the clipping
    // would cut it off.
    lines[1]->setFrame(ui::Rect(0, kTitleHeight + kEntryHeight - 0.5, width, 0.5));
    for (size_t i = 0; i < entryButtons.size(); ++i) {
        entryButtons[i]->setFrame(ui::Rect(third * double(i), kTitleHeight, third, kEntryHeight));
        lines[2 + i]->setFrame(ui::Rect(double(i) * (third - 0.25), kTitleHeight, 0.5, kEntryHeight));
    }
}
