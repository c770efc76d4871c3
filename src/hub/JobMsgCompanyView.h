#pragma once

#include "foundation/NotificationCenter.h"
#include "ui/View.h"

#include <functional>
#include <memory>

namespace ui {
class Button;
class Label;
}

// The bar above the tab bar that asks to complete the company profile: a text, a close
// button and the look button. It closes itself once the stored profile reaches 100 %.
class JobMsgCompanyView : public ui::View {
public:
    static constexpr int kLabelTag = 600;
    static std::shared_ptr<JobMsgCompanyView> create(const ui::Rect& frame);
    std::string typeName() const override { return "JobMsgCompanyView"; }
    ~JobMsgCompanyView() override;

    // Reports the close and leaves the screen.
    void close();
    // "MyCircleSwitchChanged": closes when "Job_CompanyInfo_per" holds exactly 100.
    void tongZhi();

    std::shared_ptr<ui::Label> label;
    std::shared_ptr<ui::Button> closeButton;
    std::shared_ptr<ui::Button> lookButton;
    // The look button's action (the common manager's goLook).
    std::function<void()> lookAction;
    // Told as the bar comes onto a screen (true) or leaves it (false).
    std::function<void(bool shown)> placed;

    void didMoveToSuperview() override;

private:
    explicit JobMsgCompanyView(const ui::Rect& frame) : ui::View(frame) {}
    void build();
    fd::ObserverToken observer_;
    fd::ObserverToken savedObserver_;  // a saved company profile ("JobCompanyProfileSaved")
};
