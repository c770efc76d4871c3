#include "ui/FirstFrame.h"

#include "foundation/RunLoop.h"

#include <utility>

namespace ui {

FirstFrame& FirstFrame::shared() {
    static FirstFrame gate;
    return gate;
}

void FirstFrame::after(std::function<void()> task) {
    if (!task) return;
    waiting_.push_back(std::move(task));
    if (shown_) postRun();
}

void FirstFrame::shown() {
    if (shown_) return;
    shown_ = true;
    if (!waiting_.empty()) postRun();
}

void FirstFrame::postRun() {
    if (posted_) return;
    posted_ = true;
    fd::RunLoop::main().post([this] {
        posted_ = false;
        runWaiting();
    });
}

void FirstFrame::runWaiting() {
    // A task may ask for more work; it runs in this pass, after what came before it.
    while (!waiting_.empty()) {
        auto tasks = std::move(waiting_);
        waiting_.clear();
        for (auto& task : tasks) task();
    }
}

void FirstFrame::resetForTesting() {
    waiting_.clear();
    shown_ = false;
    posted_ = false;
}

}  // namespace ui
