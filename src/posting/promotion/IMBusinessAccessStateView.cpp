/*
 * Shows a row of icons for the services active on a post, closed up to the left. init creates the
 * three icons hidden, and updateView shows those whose flag is set and measures the strip.
 */
#include "posting/promotion/IMBusinessAccessStateView.h"

#include "ui/Image.h"

namespace {
constexpr double kIconWidth = 17.5, kIconHeight = 15, kGap = 5;
}

std::shared_ptr<IMBusinessAccessStateView> IMBusinessAccessStateView::init() {
    auto strip = ui::make<IMBusinessAccessStateView>();
    for (auto [slot, name] : {std::pair{&strip->accurateImageView, "accurate"}, std::pair{&strip->stickieImageView, "stickie"},
                              std::pair{&strip->intelligentImageView, "intelligent"}}) {
        *slot = ui::make<ui::ImageView>(ui::Image::named(name));
        (*slot)->setFrame(ui::Rect(0, 0, kIconWidth, kIconHeight));
        (*slot)->setHidden(true);
        strip->addSubview(*slot);
    }
    return strip;
}

void IMBusinessAccessStateView::updateView(const std::shared_ptr<IMBusinessAccessDataModel>& state) {
    businessDM = state;
    double x = 0;
    bool any = false;
    // Places an icon at the running x and moves x on; a hidden icon takes no room, so the call
    // order is the display order.
    auto place = [&](ui::ImageView& icon, const std::optional<bool>& on) {
        bool shown = on.value_or(false);
        icon.setHidden(!shown);
        if (!shown) return;
        icon.setFrame(ui::Rect(x, 0, kIconWidth, kIconHeight));
        x += kIconWidth + kGap;
        any = true;
    };
    place(*accurateImageView, state ? state->iscpc : std::nullopt);
    place(*stickieImageView, state ? state->istop : std::nullopt);
    place(*intelligentImageView, state ? state->isadvt : std::nullopt);
    // Drops the gap after the last icon: two icons bring x to 45 and give a width of 40.
    stateViewWidth = any ? x - kGap : 0;
    // With no icon shown the frame keeps its old size, and just stateViewWidth falls to 0.
    if (any) {
        ui::Rect frame = this->frame();
        frame.size = ui::Size(stateViewWidth, kIconHeight);
        setFrame(frame);
    }
}
