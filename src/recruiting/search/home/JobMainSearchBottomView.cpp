/*
 * Shows a fixed set of search words as a three-column grid of buttons under a title, with
 * separator lines between the cells. initWithFrame() creates the buttons and lines once, and
 * layoutSubviews() only moves them. A tap goes through wordClicked(), which reports it and starts
 * a search for that word on the home screen.
 */
#include "recruiting/search/home/JobMainSearchBottomView.h"

#include "recruiting/search/home/JobMainSearchViewController.h"

#include "base/net/report/JobReport.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "foundation/Value.h"

namespace {
constexpr size_t kHomeWordColumns = 3;
}

// Built on first use and shared afterwards. The order of the words is their order in the grid, row
// by row.
const std::vector<std::string>& JobMainSearchBottomView::hotWords() {
    static const std::vector<std::string> words{"销售", "导购", "营业员", "人事", "文员", "会计员",
                                                "房产", "客服", "服务员", "技工", "司机", "快递员"};
    return words;
}

std::shared_ptr<JobMainSearchBottomView> JobMainSearchBottomView::initWithFrame(const ui::Rect& frame) {
    auto view = ui::make<JobMainSearchBottomView>(frame);
    // The overlay\'s tap, in this panel\'s own looks.
    view->setUpBlack();
    view->setAlpha(1);
    view->setBackgroundColor(ColorAdditions::imWhiteColor());
    view->titleLabel = ui::make<ui::Label>();
    view->titleLabel->setText("热门简历");
    view->titleLabel->setFont(FontAdditions::im28pxFont());
    view->titleLabel->setTextColor(ColorAdditions::imMidLightGrayColor());
    view->addSubview(view->titleLabel);
    std::weak_ptr<JobMainSearchBottomView> weak =
        std::static_pointer_cast<JobMainSearchBottomView>(view->shared_from_this());
    for (const auto& word : hotWords()) {
        auto button = ui::make<ui::Button>();
        button->setTitle(word);
        button->setTitleColor(ColorAdditions::imDarkGrayColor());
        button->setTitleColor(ColorAdditions::imQvOrangeColor(), ui::StateHighlighted);
        button->titleLabel().setFont(FontAdditions::im30pxFont());
        // The word is captured by value, because the handler runs long after the loop. The weak
        // pointer keeps the button from holding its own panel.
        button->addTarget(view.get(), [weak, word](ui::Control&) {
            if (auto self = weak.lock()) self->wordClicked(word);
        }, ui::TouchUpInside);
        view->addSubview(button);
        view->wordButtons.push_back(button);
    }
    // Rounds up, so a partly filled last row still counts: 12 words give (12 + 2) / 3 = 4 rows,
    // and 13 would give 5.
    const size_t rows = (hotWords().size() + kHomeWordColumns - 1) / kHomeWordColumns;
    // One line above each row plus one at the bottom, and one between neighbouring columns: 5 + 2
    // = 7 for 4 rows. layoutSubviews() uses exactly this many, so both places must change
    // together.
    for (size_t i = 0; i < rows + 1 + kHomeWordColumns - 1; ++i) {
        auto line = ui::make<ui::View>();
        line->setBackgroundColor(ColorAdditions::imSepLineColor());
        view->addSubview(line);
        view->lines.push_back(line);
    }
    // Runs only now because the layout indexes into lines, which must be complete for the number
    // of buttons.
    view->layoutSubviews();
    return view;
}

// The height that the title and all rows need, whatever the current frame is.
double JobMainSearchBottomView::bottomHeight() const {
    const size_t rows = (wordButtons.size() + kHomeWordColumns - 1) / kHomeWordColumns;
    return kTitleHeight + double(rows) * kRowHeight;
}

void JobMainSearchBottomView::wordClicked(const std::string& word) {
    // Sent before the home is looked up, so a tap is counted even if the home is gone.
    JobReport::jobPUReportWithDictionary("tjob_fjqzz_sjl_rmbq_click", fd::Value());
    if (auto home = mainSearchViewCtr.lock()) home->clickSearchWithString(word);
}

void JobMainSearchBottomView::layoutSubviews() {
    const double width = bounds().width(), column = width / kHomeWordColumns;
    titleLabel->setFrame(ui::Rect(15, 10, 200, 20));
    // The remainder picks the column and the quotient the row: index 7 goes to column 1 of row 2,
    // both counted from 0.
    for (size_t i = 0; i < wordButtons.size(); ++i)
        wordButtons[i]->setFrame(ui::Rect(column * double(i % kHomeWordColumns),
                                          kTitleHeight + kRowHeight * double(i / kHomeWordColumns), column, kRowHeight));
    const size_t rows = (wordButtons.size() + kHomeWordColumns - 1) / kHomeWordColumns;
    size_t n = 0;
    // Includes r == rows for the bottom edge. n runs on into the next loop, so the horizontal
    // lines come first in the vector.
    for (size_t r = 0; r <= rows; ++r)
        lines[n++]->setFrame(ui::Rect(0, kTitleHeight + kRowHeight * double(r), width, 0.5));
    // Starts at 1 and stops before the last edge, so only the inner column borders get a line.
    for (size_t c = 1; c < kHomeWordColumns; ++c)
        lines[n++]->setFrame(ui::Rect(column * double(c), kTitleHeight, 0.5, kRowHeight * double(rows)));
}
