#pragma once

#include <functional>
#include <memory>
#include <string>

namespace display {

class DesktopWindow;

// The phone's screen on the desktop: a window of the screen's size (ui::Screen) that shows
// the key window, drawn by platform/render, and takes the mouse as the finger and the
// keyboard as typing (display::InputMapper). It works on the main run loop: once per display
// frame it reads the window's events and draws again when the view tree or an animation
// changed (display::FrameScheduler), never faster than the display's rate. The first frame
// that shows the key window lets the work waiting for it run (ui::FirstFrame).
class Display {
public:
    struct Options {
        std::string title = "tessel";
        // Window pixels per point; 0: the screen's scale when the window fits the desktop, else 1.
        double scale = 0;
    };

    // True when the environment names a display (DISPLAY or WAYLAND_DISPLAY).
    static bool environmentHasDisplay();
    // Opens the window and starts; nullptr (and why) when no window can be opened.
    static std::unique_ptr<Display> open(const Options& options, std::string& error);

    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // Called on the main run loop when the person closes the window.
    void setOnClose(std::function<void()> onClose) { onClose_ = std::move(onClose); }

    double scale() const;
    int framesRendered() const { return rendered_; }
    int framesShown() const { return shown_; }

private:
    struct Frame;
    explicit Display(std::unique_ptr<DesktopWindow> window);
    void tick();

    std::unique_ptr<DesktopWindow> window_;
    std::unique_ptr<Frame> frame_;
    std::function<void()> onClose_;
    int rendered_ = 0;
    int shown_ = 0;
};

}  // namespace display
