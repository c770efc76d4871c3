/*
 * Builds a fixed-size control of three text segments and reports the chosen index to one callback.
 * Taps and chooseType both end in buttonClick, which recolours the titles, slides the underline
 * and then calls the block. Segments and dots are found again by tag, base plus index, so the tags
 * must stay in step with the title order. The dots follow the unread counts in IMMemMgr and are
 * read again at each refreshView, called directly or through the refresh notification.
 */
#include "invitations/tab/JobInviteTalenHeadView.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "base/screen/StringSizeAdditions.h"
#include "foundation/NotificationCenter.h"
#include "hub/support/JobInviteTabBadge.h"
#include "storage/memory/IMMemMgr.h"
#include "ui/Button.h"
#include "ui/ImageView.h"

namespace {
const char* const kTitles[] = {"批量抢", "看图聊", "搜简历"};
// Has to match the number of titles above, since the loops index kTitles with it.
constexpr int kCount = 3;
}  // namespace

// build runs after construction because it calls shared_from_this, which needs an owning
// shared_ptr to exist already.
std::shared_ptr<JobInviteTalenHeadView> JobInviteTalenHeadView::initWithFrame(const ui::Rect&) {
    auto view = ui::make<JobInviteTalenHeadView>(ui::Rect(0, 0, kWidth, kHeight));
    view->build();
    return view;
}

void JobInviteTalenHeadView::build() {
    const ui::Font font = FontAdditions::im32pxFont();
    // Measured from the first title alone and used under each segment, which fits while the titles
    // are equally long.
    lineViewWidth = StringSizeAdditions::imSizeWithFontConstrainedToSize(kTitles[0], font, ui::Size(kWidth, kHeight)).width;
    // 200 / 3 is cut to 66, the same value as kButtonWidth. buttonClick places the underline with
    // that constant, so a change of width or count must keep the two equal.
    const double buttonWidth = static_cast<int>(kWidth / kCount);
    chooseTagView = ui::make<ui::View>(ui::Rect((buttonWidth - lineViewWidth) / 2, 34, lineViewWidth, 2));
    chooseTagView->setBackgroundColor(ColorAdditions::imQvOrangeColor());
    // The button handlers and the observer hold the view weakly, since a strong pointer stored in
    // its own children would keep it alive for good.
    std::weak_ptr<JobInviteTalenHeadView> weak = std::static_pointer_cast<JobInviteTalenHeadView>(shared_from_this());
    for (int i = 0; i < kCount; ++i) {
        auto button = ui::Button::withType(ui::ButtonType::Custom);
        button->setTag(kButtonTag + i);
        button->setFrame(ui::Rect(buttonWidth * i, 0, buttonWidth, kHeight));
        button->titleLabel().setFont(font);
        button->setTitle(kTitles[i], ui::StateNormal);
        const ui::Color color = i == 0 ? ColorAdditions::imQvOrangeColor() : ColorAdditions::imNmlFontColor();
        button->setTitleColor(color, ui::StateNormal);
        button->setTitleColor(color, ui::StateHighlighted);
        // Bound to touch down, so the segment changes as the finger lands and not on release.
        button->addTarget(this, [weak](ui::Control& sender) {
            if (auto self = weak.lock()) self->buttonClick(static_cast<ui::Button&>(sender));
        }, ui::TouchDown);
        auto dot = ui::make<ui::ImageView>(ui::Rect(56, 3, 8, 8));
        dot->layer().setCornerRadius(4);
        dot->layer().setMasksToBounds(true);
        dot->setBackgroundColor(ColorAdditions::imBadgeBkgColor());
        // The third segment gets a dot as well, but refreshView sets just the first two, so that
        // one stays hidden.
        dot->setTag(kDotTag + i);
        dot->setHidden(true);
        button->addSubview(dot);
        addSubview(button);
        if (i > 0) {
            auto line = ui::make<ui::View>(ui::Rect(buttonWidth * i - 0.25, 11, 0.5, 22));
            line->setBackgroundColor(ColorAdditions::imSepLineColor());
            addSubview(line);
        }
    }
    // Added after the buttons so that the underline is drawn above them.
    addSubview(chooseTagView);
    refreshObserver_ = fd::NotificationCenter::defaultCenter().observe(kRefreshNotification, nullptr,
                                                                       [weak](const fd::Notification&) {
                                                                           if (auto self = weak.lock()) self->refreshView();
                                                                       });
}

void JobInviteTalenHeadView::chooseInviteType(ButtonBlock block) {
    // An empty block is ignored and the one set earlier stays.
    if (block) buttonBlock = std::move(block);
}

void JobInviteTalenHeadView::chooseType(unsigned index) {
    // An index without a segment does nothing: 3 looks for tag 103 and finds no view, and 100
    // meets a dot's tag, where the cast to Button fails.
    if (auto* button = dynamic_cast<ui::Button*>(viewWithTag(kButtonTag + static_cast<int>(index)))) buttonClick(*button);
}

// Also runs in full for the segment already chosen, so the block must cope with the same index
// twice in a row.
void JobInviteTalenHeadView::buttonClick(ui::Button& button) {
    for (int i = 0; i < kCount; ++i)
        if (auto* other = dynamic_cast<ui::Button*>(viewWithTag(kButtonTag + i))) {
            other->setTitleColor(ColorAdditions::imNmlFontColor(), ui::StateNormal);
            other->setTitleColor(ColorAdditions::imNmlFontColor(), ui::StateHighlighted);
        }
    button.setTitleColor(ColorAdditions::imQvOrangeColor(), ui::StateNormal);
    button.setTitleColor(ColorAdditions::imQvOrangeColor(), ui::StateHighlighted);
    const int index = button.tag() - kButtonTag;
    std::weak_ptr<ui::View> line = chooseTagView;
    // With a title 48 wide the underline starts at 9, 75 or 141 for index 0, 1 or 2.
    const double x = (kButtonWidth - lineViewWidth) / 2 + kButtonWidth * index;
    const double width = lineViewWidth;
    ui::View::animate(0.3, [line, x, width] {
        if (auto view = line.lock()) view->setFrame(ui::Rect(x, 34, width, 2));
    });
    if (buttonBlock) buttonBlock(static_cast<unsigned>(index));
}

// Only reads the counts, so a caller that has dealt with unread talents must set the count to 0
// before calling.
void JobInviteTalenHeadView::refreshView() {
    const auto& mem = IMMemMgr::sharedInstance();
    if (auto* dot = viewWithTag(kDotTag)) dot->setHidden(mem.jobGrabUnRead < 1);
    if (auto* dot = viewWithTag(kDotTag + 1)) dot->setHidden(mem.jobGrabPictureUnRead < 1);
    JobInviteTabBadge::refresh();
}
