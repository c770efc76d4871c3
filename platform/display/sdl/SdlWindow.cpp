// The window module: the desktop window through SDL2.
#include "display/WindowModule.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace display {

namespace {

// Owns the window and one reference on SDL's video subsystem. It is created after
// SDL_InitSubSystem succeeds, so its destructor balances that call on every later exit, a failed
// window creation included. The window is destroyed first because it depends on the subsystem.
struct State {
    SDL_Window* window = nullptr;
    double scale = 1;
    int width = 0, height = 0;
    ~State() {
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

// One open window. Its pixel size stays as computed at opening; a size change is reported by poll
// as exposed and does not alter it.
class SdlWindow final : public WindowBackend {
public:
    explicit SdlWindow(std::unique_ptr<State> state) : state_(std::move(state)) {}
    double scale() const override { return state_->scale; }
    int pixelWidth() const override { return state_->width; }
    int pixelHeight() const override { return state_->height; }
    double refreshRate() const override;
    std::vector<InputEvent> poll(bool& closed, bool& exposed) override;
    bool present(const uint8_t* pixels, int width, int height, int stride,
                 const std::vector<PresentArea>& areas) override;

private:
    std::unique_ptr<State> state_;
};

class SdlWindows final : public WindowModule {
public:
    std::unique_ptr<WindowBackend> open(const std::string& title, double widthPoints, double heightPoints, double scale,
                                        double preferredScale, std::string& error) override;
};

// Hints must be set before the subsystem starts and the window surface is made, since SDL reads
// them at those points. On failure the result is null and `error` holds SDL's reason.
std::unique_ptr<WindowBackend> SdlWindows::open(const std::string& title, double widthPoints, double heightPoints,
                                                double scale, double preferredScale, std::string& error) {
    // The app watches its own signals (SIGINT, SIGTERM) on the run loop.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Our frames are drawn in software: the window shows them through the display server's own
    // surface, not a GL texture, so no GL driver is loaded just to copy pixels.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start the display: ") + SDL_GetError();
        return nullptr;
    }
    auto state = std::make_unique<State>();
    // A scale of zero or less asks for a choice here: preferredScale is taken if it is above 1 and
    // the scaled window fits the usable area of display 0, else 1. A window of 400 by 800 points
    // with a preferred scale of 2 needs 800 by 1600 usable pixels.
    if (scale <= 0) {
        scale = 1;
        SDL_Rect usable;
        if (preferredScale > 1 && SDL_GetDisplayUsableBounds(0, &usable) == 0 &&
            usable.w >= widthPoints * preferredScale && usable.h >= heightPoints * preferredScale)
            scale = preferredScale;
    }
    state->scale = scale;
    // Rounded, not cut off: 333 points at scale 1.5 are 499.5, which becomes 500 pixels.
    state->width = int(std::lround(widthPoints * scale));
    state->height = int(std::lround(heightPoints * scale));
    state->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, state->width,
                                     state->height, SDL_WINDOW_SHOWN);
    if (!state->window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    // SDL sends SDL_TEXTINPUT while text input is active, and poll takes typed characters from
    // that event.
    SDL_StartTextInput();
    return std::make_unique<SdlWindow>(std::move(state));
}

double SdlWindow::refreshRate() const {
    SDL_DisplayMode mode;
    // SDL gives a refresh rate of 0 when it does not know it, so that case falls through to 60
    // like a failed query.
    if (SDL_GetWindowDisplayMode(state_->window, &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
    return 60;
}

// Drains SDL's queue and returns the events in their order. `closed` and `exposed` are set to true
// but not cleared here, so the caller must reset them before each call.
std::vector<InputEvent> SdlWindow::poll(bool& closed, bool& exposed) {
    std::vector<InputEvent> out;
    const double s = state_->scale;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        InputEvent ev;
        switch (e.type) {
        case SDL_QUIT: closed = true; break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) closed = true;
            else if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                     e.window.event == SDL_WINDOWEVENT_RESTORED)
                exposed = true;
            else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                ev.kind = e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ? InputEvent::Kind::FocusLost
                                                                       : InputEvent::Kind::FocusGained;
                out.push_back(ev);
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.button != SDL_BUTTON_LEFT) break;
            ev.kind = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::PointerDown : InputEvent::Kind::PointerUp;
            // Pixels become points: at scale 2, pixel 300 is point 150.
            ev.x = e.button.x / s;
            ev.y = e.button.y / s;
            out.push_back(ev);
            break;
        case SDL_MOUSEMOTION:
            ev.kind = InputEvent::Kind::PointerMove;
            ev.x = e.motion.x / s;
            ev.y = e.motion.y / s;
            out.push_back(ev);
            break;
        case SDL_MOUSEWHEEL: {
            int mx = 0, my = 0;
            // A wheel event's own x and y are the turn amounts, so the position comes from the
            // current mouse state.
            SDL_GetMouseState(&mx, &my);
            // With a flipped direction SDL reports the amounts with opposite sign; multiplying by
            // -1 restores the sign that InputEvent promises.
            double flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
            ev.kind = InputEvent::Kind::Wheel;
            ev.x = mx / s;
            ev.y = my / s;
            ev.dx = e.wheel.x * flip;
            ev.dy = e.wheel.y * flip;
            out.push_back(ev);
            break;
        }
        case SDL_TEXTINPUT:
            ev.kind = InputEvent::Kind::Text;
            ev.text = e.text.text;
            out.push_back(ev);
            break;
        case SDL_KEYDOWN:
            ev.kind = InputEvent::Kind::Key;
            // Keys other than Return, keypad Enter and Backspace are dropped here; those that
            // produce characters arrive as SDL_TEXTINPUT.
            if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) ev.key = ui::Key::Return;
            else if (e.key.keysym.sym == SDLK_BACKSPACE) ev.key = ui::Key::Backspace;
            else break;
            out.push_back(ev);
            break;
        default: break;
        }
    }
    return out;
}

// Copies a frame, or the changed areas of it, to the window's surface and shows it. Returns false
// if a surface cannot be had or if a copy or the update fails.
bool SdlWindow::present(const uint8_t* pixels, int width, int height, int stride,
                        const std::vector<PresentArea>& areas) {
    // Fetched for each frame because SDL invalidates the surface when the window changes size.
    SDL_Surface* target = SDL_GetWindowSurface(state_->window);
    if (!target) return false;
    // This surface borrows the caller's pixels without copying them, so they must stay valid until
    // it is freed below. The cast is there because SDL takes a non-const pointer; the blits just
    // read from it.
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pixels), width, height, 32, stride,
                                                             SDL_PIXELFORMAT_ARGB8888);
    if (!source) return false;
    // Premultiplied pixels copied without blending are the picture over black.
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    bool ok = true;
    if (areas.empty()) {
        // Any part of the window that the frame does not cover becomes black.
        SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
        ok = SDL_BlitSurface(source, nullptr, target, nullptr) == 0;
        ok = ok && SDL_UpdateWindowSurface(state_->window) == 0;
    } else {
        std::vector<SDL_Rect> rects;
        for (const auto& a : areas) {
            SDL_Rect r{a.x, a.y, a.width, a.height};
            // SDL_BlitSurface writes the clipped rectangle back into its destination argument, so
            // it gets a copy and `r` keeps the requested area for the update.
            SDL_Rect to = r;
            // The blit stands left of `&& ok` so that the remaining areas are still copied after
            // one fails.
            ok = SDL_BlitSurface(source, &r, target, &to) == 0 && ok;
            rects.push_back(r);
        }
        ok = ok && SDL_UpdateWindowSurfaceRects(state_->window, rects.data(), int(rects.size())) == 0;
    }
    SDL_FreeSurface(source);
    return ok;
}

}  // namespace

}  // namespace display

// Entry point with an unmangled name, so it can be looked up in the loaded module. A different abi
// number gets null. The pointer is converted to WindowModule* before it becomes void*, so the
// receiver must cast it back to exactly that type. The object is static and must not be deleted.
extern "C" __attribute__((visibility("default"))) void* tessel_module_entry(int abi) {
    static display::SdlWindows windows;
    return abi == display::WindowModule::kAbi ? static_cast<display::WindowModule*>(&windows) : nullptr;
}
