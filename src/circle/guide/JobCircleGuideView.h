#pragma once

#include "foundation/ObserverToken.h"
#include "ui/Button.h"

#include <functional>
#include <memory>
#include <string>

// The overlay that introduces the feed: its page points at the feed's title (all posts or my
// posts) and at the publish bar. It lies on the application window and removes itself on
// "im_dialog_close".
class JobCircleGuideView : public ui::View {
public:
    using ButtonBlock = std::function<void(ui::Button* sender)>;

    JobCircleGuideView();
    std::string typeName() const override { return "JobCircleGuideView"; }

    // The list page, 0.2 s later, fading in on the application window.
    void showGuideView2();
    // Fades out, then leaves the window.
    void hideGuideView2();

    // A null block is ignored.
    void clickStateChanged(ButtonBlock block);
    void clickPublishState(ButtonBlock block);
    void stateChanged(ui::Button* sender);
    void publishState(ui::Button* sender);

    ui::View& backView1() { return *backView1_; }
    ui::Button& topButton() { return *top1_; }
    ui::Button& bottomButton() { return *bottom1_; }

private:
    std::shared_ptr<ui::View> backView1_;
    std::shared_ptr<ui::Button> top1_, top2_, bottom1_, bottom2_;
    ButtonBlock clickStateChangedBlock_, clickPublishStateBlock_;
    fd::ObserverToken closeObserver_;
};
