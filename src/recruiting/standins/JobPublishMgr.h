#pragma once

#include "ui/ViewController.h"

#include <memory>

// Stand-in for job posting's publishing manager until job posting lands: it records the
// origin and the screen it was asked to publish from.
class JobPublishMgr {
public:
    static JobPublishMgr& sharePublishManager() {
        static JobPublishMgr manager;
        return manager;
    }
    void setFromType(int type) { fromType = type; }
    void loadPublishLimitedData(const std::shared_ptr<ui::ViewController>& screen) {
        ++loads;
        lastScreen = screen;
    }
    void resetForTesting() { *this = JobPublishMgr(); }

    int fromType = 0;
    int loads = 0;
    std::weak_ptr<ui::ViewController> lastScreen;
};
