#pragma once

#include "display/InputEvent.h"
#include "display/PresentArea.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace display {

// The window module's interface (module "window", SDL2 inside): what DesktopWindow asks of it.
// Only plain types cross, so the module links SDL2 and nothing of ours.
class WindowBackend {
public:
    virtual ~WindowBackend() = default;
    virtual double scale() const = 0;
    virtual int pixelWidth() const = 0;
    virtual int pixelHeight() const = 0;
    virtual double refreshRate() const = 0;
    virtual std::vector<InputEvent> poll(bool& closed, bool& exposed) = 0;
    // `areas` empty: the whole frame.
    virtual bool present(const uint8_t* pixels, int width, int height, int stride,
                         const std::vector<PresentArea>& areas) = 0;
};

class WindowModule {
public:
    static constexpr const char* kName = "window";
    static constexpr int kAbi = 2;
    // As DesktopWindow::open.
    virtual std::unique_ptr<WindowBackend> open(const std::string& title, double widthPoints, double heightPoints,
                                                double scale, double preferredScale, std::string& error) = 0;

protected:
    ~WindowModule() = default;
};

}  // namespace display
