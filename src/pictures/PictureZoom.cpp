/*
 * Zooms a picture by resizing its view inside the page, and maps taps back to picture points. The
 * caller owns the scale and passes it in; show then sets the content size, the frame, the centring
 * and the offset in that order, and addDoubleTap delivers the points that tapOnPicture converts.
 */
#include "pictures/PictureZoom.h"

#include "ui/GestureRecognizer.h"

#include <algorithm>

namespace PictureZoom {

std::shared_ptr<ui::ImageView> setUpPage(ui::ScrollView& page) {
    page.showsHorizontalScrollIndicator = false;
    page.showsVerticalScrollIndicator = false;
    page.setBackgroundColor(ui::Color::clear());
    auto view = ui::make<ui::ImageView>();
    view->setContentMode(ui::ContentMode::ScaleAspectFit);
    page.addSubview(view);
    return view;
}

void centre(const ui::ScrollView& page, ui::ImageView& view) {
    ui::Rect b = page.bounds(), f = view.frame();
    // An axis at least as long as the page starts at 0, so scrolling can reach all of it; a
    // 300-point width on a 320-point page starts at 10.
    f.origin.x = f.size.width < b.size.width ? (b.size.width - f.size.width) / 2 : 0;
    f.origin.y = f.size.height < b.size.height ? (b.size.height - f.size.height) / 2 : 0;
    view.setFrame(f);
}

void show(ui::ScrollView& page, ui::ImageView& view, double zoom, ui::Point offset, bool animated) {
    auto image = view.image();
    if (!image) return;
    ui::Size size{image->size().width * zoom, image->size().height * zoom};
    page.setContentSize(size);
    auto change = [&page, &view, size, offset] {
        // The frame needs its new size first, because centre reads the size from it.
        view.setFrame({0, 0, size.width, size.height});
        centre(page, view);
        ui::Size b = page.bounds().size;
        // Content 960 wide on a 320-point page allows offsets from 0 to 640. The inner max keeps
        // the clamp limits in order when the content is smaller than the page.
        page.setContentOffset({std::clamp(offset.x, 0.0, std::max(0.0, size.width - b.width)),
                               std::clamp(offset.y, 0.0, std::max(0.0, size.height - b.height))});
    };
    if (animated) ui::View::animate(0.3, change);
    else change();
}

std::optional<ui::Point> tapOnPicture(const ui::ScrollView& page, const ui::ImageView& view, ui::Point pointInPage,
                                      double zoom, double minimumZoom) {
    if (!view.image() || zoom <= 0) return std::nullopt;
    ui::Point inView = view.convertPointFrom(pointInPage, &page);
    // Undoes the zoom: at scale 2, a point 100 down the view is 50 down the picture.
    ui::Point p{inView.x / zoom, inView.y / zoom};
    if (p.y < 0 || p.y * minimumZoom > view.frame().size.height) return std::nullopt;
    return p;
}

void addDoubleTap(ui::ScrollView& page, std::function<void(ui::Point)> handler) {
    auto twice = std::make_shared<ui::TapGestureRecognizer>();
    twice->numberOfTapsRequired = 2;
    ui::ScrollView* target = &page;
    twice->addAction([target, handler](ui::GestureRecognizer& g) {
        // Acting on the Ended state alone keeps other state changes of the recognizer from
        // reaching the handler.
        if (g.state() == ui::GestureState::Ended && handler) handler(g.locationInView(target));
    });
    page.addGestureRecognizer(twice);
}

}  // namespace PictureZoom
