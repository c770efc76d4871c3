#pragma once
#include "foundation/Value.h"

// Receives the extra publish parameters of a finished phone binding or validation.
class JobMonkeyKingDelegate {
public:
    virtual ~JobMonkeyKingDelegate() = default;
    virtual void monkeyKingConfirmPressedWithDict(const fd::Value& dict) {}
};
