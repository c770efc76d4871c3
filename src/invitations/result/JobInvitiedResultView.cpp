/*
 * Lays out a fixed head strip with an emblem and a count line, and a table in the space below. The
 * factory makes the view and then builds its children once, from the frame it was given. The count
 * line is sized here but gets no text, and the table gets no data source; the owner supplies both
 * through the public members.
 */
#include "invitations/result/JobInvitiedResultView.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "base/screen/StringSizeAdditions.h"
#include "foundation/Bundle.h"
#include "resumes/radar/JobPreferRootAnimationView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TableView.h"

#include <string>

namespace {
// Fills the count into a localized text by plain replacement, so other percent signs in it do no
// harm. One placeholder is replaced, and a text without any comes back unchanged.
std::string resultCountText(std::string format, long count) {
    for (const char* mark : {"%ld", "%d"}) {
        const auto at = format.find(mark);
        if (at != std::string::npos) return format.replace(at, std::string(mark).size(), std::to_string(count));
    }
    return format;
}
}  // namespace

std::shared_ptr<JobInvitiedResultView> JobInvitiedResultView::initWithFrame(const ui::Rect& frame) {
    auto view = ui::make<JobInvitiedResultView>(frame);
    // The child views exist after this call; a view made through the inherited constructors alone
    // has null members.
    view->build();
    return view;
}

void JobInvitiedResultView::build() {
    const double width = ui::Screen::main().bounds().width();
    setBackgroundColor(ui::Color::whiteColor());
    headView = ui::make<ui::View>(ui::Rect(0, 0, width, kHeadHeight));
    headView->setBackgroundColor(ColorAdditions::colorWithHex(0xF8F9FA));
    addSubview(headView);

    rootAnimation = JobPreferRootAnimationView::initWithFrame(frame());
    // The emblem view is created with the whole frame, then its resulting size is read back and
    // centred: an emblem 60 wide on a 320-point screen starts at 130.
    const ui::Rect emblem = rootAnimation->frame();
    rootAnimation->setFrame(ui::Rect((width - emblem.width()) / 2, 31.5, emblem.width(), emblem.height()));
    headView->addSubview(rootAnimation);

    rtLabel = ui::make<ui::Label>();
    rtLabel->setFont(FontAdditions::imNormalFont());
    rtLabel->setTextAlignment(ui::TextAlignment::Center);
    rtLabel->setTextColor(ColorAdditions::imMidLightGrayColor());
    // Measures a sample text with count 0, as the label is still empty. The label's bottom then
    // lies 20 points above the strip's end for any font: a height of 17 gives a top of 92 and a
    // bottom of 110.
    const double h = StringSizeAdditions::imSizeWithFont(
                         resultCountText(fd::Bundle::main().localizedString("job_prefer_main_before"), 0), rtLabel->font())
                         .height;
    rtLabel->setFrame(ui::Rect(0, kHeadHeight - h - 21, width, h + 1));
    headView->addSubview(rtLabel);

    auto line = ui::make<ui::View>(ui::Rect(0, kHeadHeight - 0.5, width, 0.5));
    line->setBackgroundColor(ColorAdditions::imSepLineColor());
    headView->addSubview(line);

    // The table takes what the 130-point strip leaves: 374 points of a frame 504 high.
    listView = ui::make<ui::TableView>(ui::Rect(0, kHeadHeight, frame().width(), frame().height() - kHeadHeight),
                                       ui::TableViewStyle::Plain);
    listView->setBackgroundColor(ui::Color::clear());
    listView->showsVerticalScrollIndicator = false;
    listView->setTableFooterView(ui::make<ui::View>(ui::Rect(0, 0, 1, 1)));
    addSubview(listView);
}
