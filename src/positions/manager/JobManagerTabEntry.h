#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace ui {
class ViewController;
}

// What the desk asks of the manager tab's root screen: which segment it shows.
class JobManagerTabScreen {
public:
    virtual ~JobManagerTabScreen() = default;
    // 0 "职  位", 1 "求职者": selects the segment on the switch, which brings its page to the front.
    virtual void setSelectType(int64_t index) = 0;
};

// The manager tab's root screen for the desk: the positions library installs its maker at
// start-up. Main thread.
class JobManagerTabEntry {
public:
    using Maker = std::function<std::shared_ptr<ui::ViewController>()>;
    static void install(Maker maker);
    static bool installed();
    // The screen made by the installed maker; nullptr before one is installed.
    static std::shared_ptr<ui::ViewController> make();
    static void uninstallForTesting();
    // What an apply push and the phone-check link do to the manager tab's stack: its top screen,
    // when it is the tab's root screen, shows "求职者".
    static void showJobSeekersOnTopOf(ui::ViewController* managerStack);
};
