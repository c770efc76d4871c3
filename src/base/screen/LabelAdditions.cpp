/*
 * Replaces a label's white background with a clear one on systems numbered below 7.0; on later
 * ones it only completes any pending layout.
 */
#include "base/screen/LabelAdditions.h"

#include "base/screen/ColorAdditions.h"
#include "foundation/Device.h"

#include <cstdlib>

void LabelAdditions::clearWhiteBackgroundOnOldSystems(ui::Label& label) {
    label.layoutIfNeeded();
    if (std::strtod(fd::Device::current().systemVersion().c_str(), nullptr) >= 7.0) return;
    if (label.backgroundColor() && ColorAdditions::isEqualToColor(*label.backgroundColor(), ui::Color::whiteColor()))
        label.setBackgroundColor(ui::Color::clear());
}
