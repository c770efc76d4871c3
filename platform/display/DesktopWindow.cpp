/*
 * Gets a window backend from the lazily loaded window module and hands each later call straight to
 * it. The calls forward without a null check, which holds because open() builds a DesktopWindow
 * only around a backend it already has.
 */
#include "display/DesktopWindow.h"

#include "display/WindowModule.h"
#include "foundation/SharedModule.h"

namespace display {

// Kept out of the header, so code that includes DesktopWindow.h does not pull in WindowModule.h.
struct DesktopWindow::State {
    std::unique_ptr<WindowBackend> backend;
};

DesktopWindow::DesktopWindow(std::unique_ptr<State> state) : state_(std::move(state)) {}

// Defaulted here, where State is complete: unique_ptr cannot delete a type that is only declared,
// as it is in the header.
DesktopWindow::~DesktopWindow() = default;

std::unique_ptr<DesktopWindow> DesktopWindow::open(const std::string& title, double widthPoints, double heightPoints,
                                                   double scale, double preferredScale, std::string& error) {
    // SDL2 and the desktop's libraries load only when a window is asked for.
    static fd::LazyModule<WindowModule> module(WindowModule::kName, WindowModule::kAbi);
    WindowModule* windows = module.get();
    if (!windows) {
        error = module.error();
        return nullptr;
    }
    auto backend = windows->open(title, widthPoints, heightPoints, scale, preferredScale, error);
    if (!backend) return nullptr;
    auto state = std::make_unique<State>();
    state->backend = std::move(backend);
    // Uses new because the constructor is private and std::make_unique could not reach it.
    return std::unique_ptr<DesktopWindow>(new DesktopWindow(std::move(state)));
}

double DesktopWindow::scale() const { return state_->backend->scale(); }
int DesktopWindow::pixelWidth() const { return state_->backend->pixelWidth(); }
int DesktopWindow::pixelHeight() const { return state_->backend->pixelHeight(); }
double DesktopWindow::refreshRate() const { return state_->backend->refreshRate(); }

std::vector<InputEvent> DesktopWindow::poll(bool& closed, bool& exposed) {
    return state_->backend->poll(closed, exposed);
}

bool DesktopWindow::present(const uint8_t* pixels, int width, int height, int stride,
                            const std::vector<PresentArea>& areas) {
    return state_->backend->present(pixels, width, height, stride, areas);
}

}  // namespace display
