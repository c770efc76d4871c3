#pragma once

#include <string>

// A screen that names itself, so a screen above it can find its way back to it in the stack
// (the manager tab is "JobMainMgrViewController").
class JobControllerIdentity {
public:
    virtual ~JobControllerIdentity() = default;
    virtual std::string controllerId() const = 0;
};
