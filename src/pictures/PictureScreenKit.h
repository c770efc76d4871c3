#pragma once

#include "ui/Button.h"
#include "ui/Geometry.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/ViewController.h"

#include <functional>
#include <memory>
#include <string>

// Pieces the picture screens share: the title, the white back button, the 44-point text
// buttons and the fitting of a picture between a 65-point top and a bottom bar.
namespace PictureScreenKit {

constexpr double kTitleHeight = 45;
constexpr double kStatusBar = 20;

// Black, bold 18, white, centred, at (0, 20, width, 45).
std::shared_ptr<ui::Label> titleLabel(const std::string& text, double width);
// The localised "Back" (the key when missing), white, 0.2 white when pressed, system 16,
// the back icons, image inset -15 on the left and title inset 3 at the top.
std::shared_ptr<ui::Button> backButton(const ui::Rect& frame, std::function<void()> action);
// A clear 44 x 44 button with a white title, grey when disabled.
std::shared_ptr<ui::Button> textButton(const std::string& title, const ui::Rect& frame, std::function<void()> action);

struct Fit {
    ui::Rect frame;
    double scale = 0;
};
// Fits an image of `imageSize` into the width `width` and the usable height `usable`, whose
// top is `top`; floors are taken on single-precision values as the screens do.
Fit fitPicture(ui::Size imageSize, double width, double usable, double top);

// Dismisses the modally presented screen that holds `vc` (itself or the container it sits in).
void dismiss(ui::ViewController& vc, bool animated, std::function<void()> completion = {});

// The HUD's error display over the key window: the warning icon, the title and the details
// line, hidden after 1.2 s.
void showError(const std::string& title, const std::string& details);
// The same with the success icon.
void showSuccess(const std::string& title, const std::string& details);

}  // namespace PictureScreenKit
