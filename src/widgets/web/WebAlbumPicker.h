#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class ViewController;
}

// How the web page's album command reaches the album picker, which lives in a library built
// on this one: that library installs a maker here once at start-up.
class WebAlbumPicker {
public:
    struct Handlers {
        // Files relative to Documents, in the order they were ticked.
        std::function<void(ui::ViewController& picker, const std::vector<std::string>& files)> chosen;
        std::function<void(ui::ViewController& picker)> cancelled;
        std::function<void(ui::ViewController& picker)> overLimit;
        std::function<void(ui::ViewController& picker, const std::string& message)> refused;
    };
    using Maker = std::function<std::shared_ptr<ui::ViewController>(size_t maxCount, Handlers handlers)>;

    static void install(Maker maker) { slot() = std::move(maker); }
    // nullptr while none is installed.
    static std::shared_ptr<ui::ViewController> make(size_t maxCount, Handlers handlers) {
        return slot() ? slot()(maxCount, std::move(handlers)) : nullptr;
    }

private:
    static Maker& slot() {
        static Maker maker;
        return maker;
    }
};
