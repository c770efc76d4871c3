#pragma once

#include "display/InputEvent.h"
#include "display/PresentArea.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace display {

// A window on the desktop (SDL2 inside, in the window module opened on first use): shows frames of
// ARGB pixels and reports the mouse and keyboard as InputEvents in window points.
class DesktopWindow {
public:
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // A window of widthPoints x heightPoints points at `scale` pixels per point; scale 0 takes
    // `preferredScale` when that fits on the desktop, else 1. nullptr (and why) when no window
    // can be opened.
    static std::unique_ptr<DesktopWindow> open(const std::string& title, double widthPoints, double heightPoints,
                                               double scale, double preferredScale, std::string& error);

    double scale() const;
    int pixelWidth() const;
    int pixelHeight() const;
    // Frames per second of the display the window is on (60 when it does not say).
    double refreshRate() const;

    // Events since the last call. `closed` becomes true when the person closed the window.
    std::vector<InputEvent> poll(bool& closed, bool& exposed);
    // Shows premultiplied ARGB32 pixels (cairo's layout, `stride` bytes a row) over black: only
    // `areas` of them, or all when `areas` is empty.
    bool present(const uint8_t* pixels, int width, int height, int stride, const std::vector<PresentArea>& areas = {});

private:
    struct State;
    explicit DesktopWindow(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace display
