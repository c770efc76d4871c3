#pragma once

#include "ui/Label.h"

// The label fix for old systems: after its layout, on a system below 7.0, a label with a
// white background gets a clear one. On 7.0 and later (this platform) nothing changes.
class LabelAdditions {
public:
    static void clearWhiteBackgroundOnOldSystems(ui::Label& label);
};
