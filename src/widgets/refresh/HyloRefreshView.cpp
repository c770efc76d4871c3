/*
 * Builds and updates the parts common to the refresh views: two labels, a drop icon with a
 * highlight inside it, and the inset that holds a view open. Subclasses supply the texts, the date
 * and, if wanted, a spinner; setState pulls these in and then records the state. The constructor
 * does not call setState, because the text and date methods are pure virtual at that point, so a
 * subclass has to do it once its own parts exist.
 */
#include "widgets/refresh/HyloRefreshView.h"

#include "base/DateAdditions.h"
#include "foundation/Bundle.h"
#include "foundation/Clock.h"
#include "foundation/UserDefaults.h"
#include "ui/Image.h"
#include "ui/Screen.h"

namespace {

std::shared_ptr<ui::Label> makeLabel(const ui::Rect& frame, const ui::Font& font, ui::Color color) {
    auto l = ui::make<ui::Label>(frame);
    l->setFont(font);
    l->setTextColor(color);
    l->setBackgroundColor(ui::Color::clear());
    l->setTextAlignment(ui::TextAlignment::Center);
    return l;
}

}  // namespace

HyloRefreshView::HyloRefreshView(const ui::Rect& frame, ui::Color textColor, double statusY, double updatedY,
                                 double iconY, ui::ContentMode highlightMode)
    : ui::View(frame) {
    double w = frame.width();
    double sw = ui::Screen::main().bounds().width();
    statusLabel = makeLabel(ui::Rect(0, statusY, w, 20), ui::Font::boldSystemFont(13), textColor);
    addSubview(statusLabel);
    lastUpdatedLabel = makeLabel(ui::Rect(0, updatedY, w, 20), ui::Font::systemFont(12), textColor);
    addSubview(lastUpdatedLabel);
    // The left offset scales with the screen: 50 points at a width of 320, 60 at 384.
    iconImageView = ui::make<ui::ImageView>(ui::Rect(sw * 50 / 320, iconY, 30, 24));
    iconImageView->setImage(ui::Image::named("tesselDropIcon"));
    iconImageView->setClipsToBounds(true);
    addSubview(iconImageView);
    // The highlight grows from the bottom (header) or the top (footer) of the icon.
    double startY = highlightMode == ui::ContentMode::Bottom ? 24 : 0;
    subImageView = ui::make<ui::ImageView>(ui::Rect(0, startY, 30, 0));
    subImageView->setImage(ui::Image::named("tesselDropIcon_hl"));
    subImageView->setContentMode(highlightMode);
    subImageView->setClipsToBounds(true);
    // As a child of the icon, the highlight uses the icon's coordinates and is hidden along with
    // it.
    iconImageView->addSubview(subImageView);
}

void HyloRefreshView::layoutSubviews() {
    double w = bounds().width();
    for (auto* l : {statusLabel.get(), lastUpdatedLabel.get()}) {
        ui::Rect f = l->frame();
        l->setFrame(ui::Rect(f.x(), f.y(), w, f.height()));
    }
}

// Pulling changes only the status text. state_ is written last, so a delegate asked for the date
// from here still reads the previous state().
void HyloRefreshView::setState(int state) {
    statusLabel->setText(fd::Bundle::main().localizedString(stateText(state)));
    if (state == Normal) {
        if (activityView) activityView->stopAnimating();
        iconImageView->setHidden(false);
        refreshLastUpdatedDate();
    } else if (state == Loading) {
        if (activityView) activityView->startAnimating();
        iconImageView->setHidden(true);
    }
    state_ = state;
}

void HyloRefreshView::refreshLastUpdatedDate() {
    auto date = delegateLastUpdated();
    // Without a date only the label is cleared; the text stored earlier stays.
    if (!date) {
        lastUpdatedLabel->setText("");
        return;
    }
    // 24-hour hours, so an afternoon time does not read as the morning.
    lastUpdatedLabel->setText(lastUpdatePrefix() + DateAdditions::dateFormatString(*date, "MM-dd  HH:mm"));
    // Stored without forcing it to the disk: a text to show, not worth a flush on the main loop
    // at the end of each page in a new minute.
    fd::UserDefaults::standard().setString(kLastRefreshKey, lastUpdatedLabel->text());
}

// Replaces the whole inset, so a caller passing 0 for one end also clears what was held open
// there. Without a duration the completion runs before this returns, with true.
void HyloRefreshView::setInsets(ui::ScrollView& scrollView, double top, double bottom, double duration,
                                std::function<void(bool)> completion) {
    auto apply = [&scrollView, top, bottom] { scrollView.setContentInset(ui::EdgeInsets{top, 0, bottom, 0}); };
    if (duration <= 0) {
        apply();
        if (completion) completion(true);
        return;
    }
    ui::View::animate(duration, apply, std::move(completion));
}
