#pragma once

#include <memory>

namespace fd { class Timer; }
namespace ui { class View; }

// The thin load progress bar of the in-app web views: it creeps by a tenth of the width every
// 0.5 s up to nine tenths while a page loads, fills when it has loaded and then goes.
class IMWebProgressBar {
public:
    IMWebProgressBar(ui::View& host, double height) : host_(&host), height_(height) {}
    ~IMWebProgressBar();
    IMWebProgressBar(const IMWebProgressBar&) = delete;
    IMWebProgressBar& operator=(const IMWebProgressBar&) = delete;

    void didStartLoad();
    void didFinishLoad();
    void didFailLoad();
    void hide();

    // The bar once made (nullptr before the first load) and whether its timer runs.
    ui::View* bar() const { return bar_.get(); }
    bool isTicking() const;

private:
    void tick();
    void stopTimer();
    ui::View* host_;
    double height_;
    std::shared_ptr<ui::View> bar_;
    std::shared_ptr<fd::Timer> timer_, hideTimer_;
};
