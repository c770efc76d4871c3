/*
 * Runs a desktop window's frame loop from a repeating timer. Each tick polls the window, feeds the
 * events to the input mapper and lets the scheduler decide whether to draw. A drawn frame goes
 * into a kept back buffer, which is compared with a copy of the pixels last handed to the window,
 * so that only changed areas are presented. Closing the window ends the tick before anything is
 * drawn.
 */
#include "display/Display.h"

#include "display/DesktopWindow.h"
#include "display/FrameScheduler.h"
#include "display/InputMapper.h"
#include "foundation/Clock.h"
#include "foundation/Log.h"
#include "foundation/Timer.h"
#include "render/KeptFrame.h"
#include "ui/Driver.h"
#include "ui/FirstFrame.h"
#include "ui/Screen.h"
#include "ui/Window.h"

#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace display {

struct Display::Frame {
    InputMapper input;
    FrameScheduler scheduler;
    std::shared_ptr<fd::Timer> timer;
    ui::KeptFrame kept;          // the back buffer, redrawn where the tree changed
    std::vector<uint8_t> shown;  // the pixels on screen now, for comparing
    // Bytes per row of `shown`; a change in it or in the total size makes tick() start that copy
    // afresh.
    int stride = 0;
};

bool Display::environmentHasDisplay() {
    // A variable that is set but empty counts as no display.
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
    // The timer's callback holds a plain pointer to this object, so it must not fire once the
    // object is gone.
    if (frame_ && frame_->timer) frame_->timer->invalidate();
}

double Display::scale() const { return window_->scale(); }

void Display::tick() {
    bool closed = false, exposed = false;
    double now = fd::clock().now();
    bool input = false;
    for (const auto& e : window_->poll(closed, exposed)) {
        // The log says when keys reach the window (the window library takes a focus change late).
        if (e.kind == InputEvent::Kind::FocusGained) FD_LOG("window focus: gained");
        if (e.kind == InputEvent::Kind::FocusLost) FD_LOG("window focus: lost");
        // deliver() stands left of the || so that it runs for every event, even after an earlier
        // one has set `input`.
        input = frame_->input.deliver(e, now) || input;
    }
    if (frame_->input.tick(now)) {
        FD_LOG("window wheel: drag ended");
        input = true;
    }
    if (closed) {
        if (onClose_) onClose_();
        return;
    }
    ui::Window* key = ui::drive::keyWindow();
    // An exposed window is drawn even when the scheduler sees no need, since its picture has to be
    // put back.
    if (!frame_->scheduler.shouldRender(key, now, input) && !exposed) return;
    const bool whole = exposed || frame_->scheduler.wholeDue(now);
    frame_->scheduler.markRendered(now, whole);

    const int w = window_->pixelWidth(), h = window_->pixelHeight();
    const std::vector<ui::PixelBox>* boxes = nullptr;
    if (key) boxes = &frame_->kept.draw(*key, window_->scale(), whole);
    ++rendered_;
    cairo_surface_t* s = frame_->kept.surface();
    // False without a key window or a surface, or when the drawing's pixel size differs from the
    // window's; the frame is then black.
    const bool drawn = key && s && frame_->kept.pixelWidth() == w && frame_->kept.pixelHeight() == h;
    const int stride = drawn ? cairo_image_surface_get_stride(s) : w * 4;
    const size_t bytes = size_t(stride) * size_t(h);
    bool all = exposed;  // the whole frame to the window, else only `areas`
    std::vector<PresentArea> areas;
    if (stride != frame_->stride || frame_->shown.size() != bytes) {
        frame_->shown.assign(bytes, 0);  // nothing shown yet: black
        frame_->stride = stride;
        all = true;
    }
    if (drawn && all) {
        std::memcpy(frame_->shown.data(), cairo_image_surface_get_data(s), bytes);
    } else if (drawn) {
        // Only the redrawn part is compared with the screen, copied and shown.
        const uint8_t* data = cairo_image_surface_get_data(s);
        for (const auto& b : *boxes) {
            // x1 and y1 lie just outside the box: x0 = 10 and x1 = 30 give 80 bytes starting at
            // byte 40 of the row.
            const size_t from = size_t(b.x0) * 4, width = size_t(b.x1 - b.x0) * 4;
            int first = -1, last = -1;
            for (int y = b.y0; y < b.y1; ++y) {
                const size_t at = size_t(y) * size_t(stride) + from;
                if (std::memcmp(&frame_->shown[at], data + at, width) == 0) continue;
                std::memcpy(&frame_->shown[at], data + at, width);
                if (first < 0) first = y;
                last = y;
            }
            // One area runs from the first changed row to the last, unchanged rows between them
            // included: changes in rows 7 and 12 give y = 7 and a height of 6.
            if (first >= 0) areas.push_back({b.x0, first, b.x1 - b.x0, last - first + 1});
        }
    } else if (!std::all_of(frame_->shown.begin(), frame_->shown.end(), [](uint8_t v) { return v == 0; })) {
        // Blanks a picture left from before, once: the next such tick finds only zeros and skips
        // this.
        std::fill(frame_->shown.begin(), frame_->shown.end(), 0);
        all = true;
    }
    // The key window's picture is on screen, whether or not this frame changed a pixel.
    if (key && drawn) ui::FirstFrame::shared().shown();
    // Has to come before present(), which takes an empty list as the whole frame. A frame that
    // changed no pixel ends here, counted in rendered_ but not in shown_.
    if (!all && areas.empty()) return;
    if (all) areas.clear();
    if (!window_->present(frame_->shown.data(), w, h, stride, areas)) {
        FD_LOG("the window did not take a frame");
        return;
    }
    ++shown_;
}

}  // namespace display
