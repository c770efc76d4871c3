/*
 * Builds a caption and a grid with one button per hot word, and passes a tapped word to the home's
 * search. Buttons and lines are matched by index: lines[0] belongs to the caption, and button i
 * has lines[1 + 2i] and lines[2 + 2i]. initWithFrame and layoutSubviews both rely on that
 * numbering, so it has to change in both together.
 */
#include "resumes/search/home/JobMainSearchBottomView.h"

#include "resumes/search/home/JobMainSearchViewController.h"

#include "net/report/JobReport.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "foundation/Value.h"
#include "ui/Screen.h"

namespace {
constexpr size_t kHomeWordColumns = 3;
}

const std::vector<std::string>& JobMainSearchBottomView::hotWords() {
    // The order here is the order on screen. Twelve words make four rows that end at 30 + 4 * 45 =
    // 210, within kHeight; a thirteenth would open a row reaching 255.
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
    // The view owns the buttons, so a strong pointer in their handlers would form a cycle.
    std::weak_ptr<JobMainSearchBottomView> weak =
        std::static_pointer_cast<JobMainSearchBottomView>(view->shared_from_this());
    for (const auto& word : hotWords()) {
        auto button = ui::make<ui::Button>();
        button->setBackgroundColor(ui::Color::clear());
        button->setTitle(word);
        button->setTitleColor(ColorAdditions::imDarkGrayColor());
        button->setTitleColor(ColorAdditions::imQvOrangeColor(), ui::StateHighlighted);
        button->titleLabel().setFont(FontAdditions::im32pxFont());
        button->addTarget(view.get(), [weak, word](ui::Control&) {
            if (auto self = weak.lock()) self->wordClicked(word);
        }, ui::TouchUpInside);
        view->addSubview(button);
        view->wordButtons.push_back(button);
    }
    // The caption's line, then each tag's bottom and right edges.
    for (size_t i = 0; i < 1 + 2 * hotWords().size(); ++i) {
        auto line = ui::make<ui::View>();
        line->setBackgroundColor(ColorAdditions::imSepLineColor());
        line->setUserInteractionEnabled(false);
        view->lines.push_back(line);
    }
    view->addSubview(view->lines[0]);
    for (size_t i = 0; i < view->wordButtons.size(); ++i) {
        // The lines are children of the button, so layoutSubviews places them in the button's own
        // coordinates.
        view->wordButtons[i]->addSubview(view->lines[1 + 2 * i]);
        view->wordButtons[i]->addSubview(view->lines[2 + 2 * i]);
    }
    view->layoutSubviews();
    return view;
}

double JobMainSearchBottomView::bottomHeight() const { return kHeight; }

void JobMainSearchBottomView::wordClicked(const std::string& word) {
    JobReport::jobPUReportWithDictionary("tjob_fjqzz_sjl_rmbq_click", fd::Value());
    // If the home is gone, the tap is reported and nothing is searched.
    if (auto home = mainSearchViewCtr.lock()) home->clickSearchWithString(word);
}

void JobMainSearchBottomView::layoutSubviews() {
    // Columns come from the screen's width, not the view's frame: 320 gives about 106.67 each.
    const double width = ui::Screen::main().bounds().width(), column = width / kHomeWordColumns;
    titleLabel->setFrame(ui::Rect(15, 0, 200, kTitleHeight));
    lines[0]->setFrame(ui::Rect(0, kTitleHeight, width, 0.5));
    for (size_t i = 0; i < wordButtons.size(); ++i) {
        // Word 7 has remainder 1 and quotient 2, so it sits in the second column at 30 + 2 * 45 =
        // 120.
        wordButtons[i]->setFrame(ui::Rect(column * double(i % kHomeWordColumns),
                                          kTitleHeight + kRowHeight * double(i / kHomeWordColumns), column, kRowHeight));
        lines[1 + 2 * i]->setFrame(ui::Rect(0, kRowHeight - 0.5, column, 0.5));
        lines[2 + 2 * i]->setFrame(ui::Rect(column - 0.25, 0, 0.5, kRowHeight));
    }
}
