#pragma once
#include "ui/Button.h"
#include "ui/View.h"
#include <functional>
#include <memory>
#include <string>

// The title bar that the modal account screens draw themselves (they have no navigation
// controller): 64 high, the back button at the left and the title in the middle.
struct OwnTitleBar {
    static constexpr double kHeight = 64;
    static constexpr double kStatusBar = 20;
    std::shared_ptr<ui::View> bar;
    std::shared_ptr<ui::Button> backButton;
    // The back button's title moves by `titleInsets` (each screen nudges it its own way).
    static OwnTitleBar make(double width, const std::string& title, std::function<void()> back,
                            ui::EdgeInsets titleInsets = {});
};
