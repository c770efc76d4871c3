#pragma once

#include <functional>
#include <memory>

namespace ui {
class ViewController;
}

// The company type chooser for the hub below the company profile: the company library installs
// its maker at start-up. Until then (and in programs without it) a base screen titled
// "选择企业类型" under the chooser's class name stands in. Main thread.
class JobCompanyTypeEntry {
public:
    using Maker = std::function<std::shared_ptr<ui::ViewController>()>;
    static void install(Maker maker);
    static bool installed();
    static std::shared_ptr<ui::ViewController> make();
    static void uninstallForTesting();
};
