#pragma once

#include <functional>
#include <memory>

namespace ui {
class ViewController;
}

// The company type chooser for the libraries below the company profile: the company library
// installs its maker at start-up. Without a maker make() gives nothing and the caller opens
// nothing. Main thread.
class JobCompanyTypeEntry {
public:
    using Maker = std::function<std::shared_ptr<ui::ViewController>()>;
    static void install(Maker maker);
    static bool installed();
    static std::shared_ptr<ui::ViewController> make();
    static void uninstallForTesting();
};
