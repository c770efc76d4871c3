/*
 * Keeps the one maker of the manager tab's root screen, set at start-up and called when a screen
 * is wanted, and can turn that screen to its second segment.
 */
#include "positions/manager/JobManagerTabEntry.h"

#include "ui/NavigationController.h"

namespace {

// Built on the first call, so an install during another file's static initialisation still finds
// it ready.
JobManagerTabEntry::Maker& maker() {
    static JobManagerTabEntry::Maker m;
    return m;
}

}  // namespace

void JobManagerTabEntry::install(Maker m) { maker() = std::move(m); }

bool JobManagerTabEntry::installed() { return static_cast<bool>(maker()); }

std::shared_ptr<ui::ViewController> JobManagerTabEntry::make() {
    auto& m = maker();
    return m ? m() : nullptr;
}

void JobManagerTabEntry::uninstallForTesting() { maker() = nullptr; }

void JobManagerTabEntry::showJobSeekersOnTopOf(ui::ViewController* managerStack) {
    auto* stack = dynamic_cast<ui::NavigationController*>(managerStack);
    auto* top = stack ? stack->topViewController() : nullptr;
    if (auto* manager = dynamic_cast<JobManagerTabScreen*>(top)) manager->setSelectType(1);
}
