#pragma once

#include "foundation/ObserverToken.h"
#include "ui/View.h"

#include <functional>
#include <memory>

namespace ui {
class Button;
}

// The invite tab's segment control in the navigation bar: "批量抢", "看图聊", "搜简历" with an
// orange underline under the chosen one and a dot on each of the first two while unread
// talents wait there.
class JobInviteTalenHeadView : public ui::View {
public:
    using ButtonBlock = std::function<void(unsigned index)>;
    static constexpr double kWidth = 200;
    static constexpr double kHeight = 44;
    static constexpr double kButtonWidth = 66;
    static constexpr int kButtonTag = 100;
    static constexpr int kDotTag = 200;
    static constexpr const char* kRefreshNotification = "refreshInviteTalentTitleRedView";

    // The frame given is replaced by (0, 0, 200, 44).
    static std::shared_ptr<JobInviteTalenHeadView> initWithFrame(const ui::Rect& frame);
    std::string typeName() const override { return "JobInviteTalenHeadView"; }
    using ui::View::View;

    void chooseInviteType(ButtonBlock block);
    // As a tap on button 100 + INDEX.
    void chooseType(unsigned index);
    void buttonClick(ui::Button& button);
    // The dots from the user state, then the tab bar's.
    void refreshView();

    ButtonBlock buttonBlock;
    std::shared_ptr<ui::View> chooseTagView;
    double lineViewWidth = 0;

private:
    void build();
    fd::ObserverToken refreshObserver_;
};
