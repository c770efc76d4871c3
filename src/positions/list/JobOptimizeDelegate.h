#pragma once

// Told when the position list's optimisation strip is tapped (the manager tab).
class JobOptimizeDelegate {
public:
    virtual ~JobOptimizeDelegate() = default;
    virtual void goJobOneOptimize() {}
};
