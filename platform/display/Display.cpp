#include "display/Display.h"

#include "display/DesktopWindow.h"
#include "display/FrameScheduler.h"
#include "display/InputMapper.h"
#include "foundation/Clock.h"
#include "foundation/Log.h"
#include "foundation/Timer.h"
#include "render/Renderer.h"
#include "ui/Driver.h"
#include "ui/FirstFrame.h"
#include "ui/Image.h"
#include "ui/Screen.h"
#include "ui/Window.h"

#include <cairo.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace display {

struct Display::Frame {
    InputMapper input;
    FrameScheduler scheduler;
    std::shared_ptr<fd::Timer> timer;
    std::vector<uint8_t> shown;  // the pixels on screen now, for comparing
    int stride = 0;
};

bool Display::environmentHasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* v = std::getenv(name); v && *v) return true;
    return false;
}

std::unique_ptr<Display> Display::open(const Options& options, std::string& error) {
    ui::Size size = ui::Screen::main().size();
    auto window = DesktopWindow::open(options.title, size.width, size.height, options.scale,
                                      ui::Screen::main().scale(), error);
    if (!window) return nullptr;
    std::unique_ptr<Display> display(new Display(std::move(window)));
    Display* self = display.get();
    double interval = 1.0 / self->window_->refreshRate();
    // Common mode: frames go on while a scroll view tracks the finger.
    self->frame_->timer = fd::Timer::scheduled(interval, true, [self](fd::Timer&) { self->tick(); },
                                               fd::TimerMode::Common);
    return display;
}

Display::Display(std::unique_ptr<DesktopWindow> window)
    : window_(std::move(window)), frame_(std::make_unique<Frame>()) {}

Display::~Display() {
    if (frame_ && frame_->timer) frame_->timer->invalidate();
}

double Display::scale() const { return window_->scale(); }

void Display::tick() {
    bool closed = false, exposed = false;
    double now = fd::clock().now();
    bool input = false;
    for (const auto& e : window_->poll(closed, exposed)) input = frame_->input.deliver(e, now) || input;
    input = frame_->input.tick(now) || input;
    if (closed) {
        if (onClose_) onClose_();
        return;
    }
    ui::Window* key = ui::drive::keyWindow();
    if (!frame_->scheduler.shouldRender(key, now, input) && !exposed) return;
    frame_->scheduler.markRendered(now);

    const int w = window_->pixelWidth(), h = window_->pixelHeight();
    std::shared_ptr<ui::Image> image;
    if (key) image = ui::Renderer::render(*key, window_->scale());
    ++rendered_;
    std::vector<uint8_t> pixels;
    int stride = w * 4;
    if (image && image->surface() && image->pixelWidth() == w && image->pixelHeight() == h) {
        cairo_surface_t* s = image->surface();
        cairo_surface_flush(s);
        stride = cairo_image_surface_get_stride(s);
        const uint8_t* data = cairo_image_surface_get_data(s);
        pixels.assign(data, data + size_t(stride) * size_t(h));
    } else {
        pixels.assign(size_t(stride) * size_t(h), 0);  // nothing to show: black
    }
    if (!exposed && stride == frame_->stride && pixels == frame_->shown) return;
    if (!window_->present(pixels.data(), w, h, stride)) {
        FD_LOG("the window did not take a frame");
        return;
    }
    frame_->shown = std::move(pixels);
    frame_->stride = stride;
    ++shown_;
    if (key) ui::FirstFrame::shared().shown();
}

}  // namespace display
