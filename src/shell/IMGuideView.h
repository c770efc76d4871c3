#pragma once

#include "foundation/ObserverToken.h"
#include "ui/ScrollView.h"
#include "ui/View.h"

#include <memory>

class IMGuideConfig;

// A feature guide: full-screen pictures side by side over a dimmed layer; a tap moves to the
// next picture, a tap on the last one (or a drag once the last was reached) closes it.
class IMGuideView : public ui::View, public ui::ScrollViewDelegate {
public:
    static constexpr double kSlideDuration = 0.2;

    static std::shared_ptr<IMGuideView> initWithGuideConfig(const std::shared_ptr<IMGuideConfig>& config);
    std::string typeName() const override { return "IMGuideView"; }

    void showGuide();
    void guideImageViewTap();
    void p_dismissSelf();
    void notifyUserKickout() { removeFromSuperview(); }
    void scrollViewWillBeginDragging(ui::ScrollView&) override;
    void scrollViewDidEndDecelerating(ui::ScrollView&) override;

    std::shared_ptr<IMGuideConfig> guideConfig;
    ui::ScrollView* guideScrollView() const { return scroll_.get(); }
    ui::Rect guideShow, guideHidden;
    bool canClose = false;

private:
    IMGuideView() = default;
    void p_initData();
    bool onLastPage() const;

    std::shared_ptr<ui::ScrollView> scroll_;
    fd::ObserverToken dialogClose_;
};

// Shows due guides with IMGuideView (the widgets' guide manager decides and marks them).
void installGuidePresenter();
