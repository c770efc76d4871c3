#pragma once

#include "ui/Geometry.h"
#include "ui/ImageView.h"
#include "ui/ScrollView.h"

#include <functional>
#include <memory>
#include <optional>

// What the two zooming browser pages share: zooming by resizing the picture view inside its
// page, centring it, and finding where a double tap hit the picture.
namespace PictureZoom {

// Makes the page clear and without indicators and gives it its aspect-fit picture view.
std::shared_ptr<ui::ImageView> setUpPage(ui::ScrollView& page);
// Shows the picture `zoom` times its own size, centred when smaller than the page, with the
// page scrolled to `offset` (kept inside the content).
void show(ui::ScrollView& page, ui::ImageView& view, double zoom, ui::Point offset, bool animated);
// Centres the picture view on each axis where it is smaller than the page.
void centre(const ui::ScrollView& page, ui::ImageView& view);
// The tapped point in the picture's own points, when the tap lies on the picture as the
// fitted zoom shows it; none otherwise.
std::optional<ui::Point> tapOnPicture(const ui::ScrollView& page, const ui::ImageView& view, ui::Point pointInPage,
                                      double zoom, double minimumZoom);

// Adds a two-tap recognizer to the page that hands the tap's point in the page to `handler`.
void addDoubleTap(ui::ScrollView& page, std::function<void(ui::Point)> handler);

}  // namespace PictureZoom
