#pragma once

#include <functional>
#include <memory>

namespace ui {
class ViewController;
}

// What the message tab needs of the app shell, which stands above it: the operation
// manager's pop-up and settings operations. The shell sets them at launch; unset, each does
// nothing (and no pop-up is due).
class JobMsgHooks {
public:
    static JobMsgHooks& shared();

    std::function<bool()> operationIsNeed;
    std::function<void()> loadSettingOperate;
    std::function<void(const std::shared_ptr<ui::ViewController>& screen)> showOperationWindow;

    void resetForTesting();
};
