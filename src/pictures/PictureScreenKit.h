#pragma once

#include "ui/Button.h"
#include "ui/Geometry.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ViewController.h"

#include <functional>
#include <optional>
#include <set>
#include <utility>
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

// Fits the image view's picture between the editors' title and their bottom buttons, inside
// `bounds`; the scale, or none when there is no picture (the frame is left alone then).
std::optional<double> fitEditorPicture(ui::ImageView& view, const ui::Rect& bounds);

// Pages [first, last] of a paging scroll view of `count` pages that show at least 20 points.
std::pair<size_t, size_t> visiblePageRange(const ui::Rect& scrollBounds, size_t count);

// Moves the pages (tagged tagBase + index) outside [first, last] from `visible` to
// `recycled`, off the screen, and keeps at most two recycled.
template <class Page>
void recyclePagesOutside(std::set<std::shared_ptr<Page>>& visible, std::set<std::shared_ptr<Page>>& recycled,
                         size_t first, size_t last, int tagBase) {
    for (auto it = visible.begin(); it != visible.end();) {
        long index = (*it)->tag() - tagBase;
        if (index < static_cast<long>(first) || index > static_cast<long>(last)) {
            recycled.insert(*it);
            (*it)->removeFromSuperview();
            it = visible.erase(it);
        } else {
            ++it;
        }
    }
    while (recycled.size() > 2) recycled.erase(recycled.begin());
}

// Dismisses the modally presented screen that holds `vc` (itself or the container it sits in).
void dismiss(ui::ViewController& vc, bool animated, std::function<void()> completion = {});

}  // namespace PictureScreenKit
