#pragma once

#include "recruiting/hub/JobMsgBaseManager.h"

// The message tab's start-up work that belongs to no kind. For now it only ends the hub's
// loading view once the start has run.
class JobMsgCommonManager : public JobMsgBaseManager {
public:
    std::string className() const override { return "JobMsgCommonManager"; }
    void initData() override;
    void reloadData() override {}
    bool isComplete = false;
};
