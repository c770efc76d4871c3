/*
 * Shows one coordinate on a map, marked by a pin, along with the user's own location. Title and
 * coordinate are read once, when the view loads, so both must be set before then. The map's
 * delegate, which supplies the pin's view, is this screen; it is detached when the screen leaves
 * and attached again when it returns.
 */
#include "workbench/map/IMMapServiceViewController.h"

#include "base/screen/ColorAdditions.h"
#include "foundation/Text.h"
#include "ui/Screen.h"

namespace {

// Not empty, not "NULL" in any letter case, not "(null)".
bool isValidText(const std::optional<std::string>& text) {
    // The presence test comes first, so an absent text is not read. "null" and "Null" are refused
    // like "NULL".
    return text && !text->empty() && *text != "(null)" && !fd::equalsCaseInsensitive(*text, "NULL");
}

}  // namespace

std::shared_ptr<IMMapServiceViewController> IMMapServiceViewController::init() {
    return std::make_shared<IMMapServiceViewController>();
}

void IMMapServiceViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    setTitle(isValidText(titleText_) ? *titleText_ : kDefaultTitle);
    view()->setBackgroundColor(ColorAdditions::colorWithStringColorAlpha("#edf2f2", 1));

    const ui::Size screen = ui::Screen::main().size();
    mapView = std::make_shared<ui::MapView>(ui::Rect{0, 0, screen.width, screen.height - 64});
    // Set before the pin is added below, so the map can already ask this screen for the pin's
    // view.
    mapView->delegate = std::static_pointer_cast<IMMapServiceViewController>(shared_from_this());
    mapView->zoomLevel = 15;
    mapView->zoomEnabled = true;
    mapView->scrollEnabled = true;
    mapView->changeCenterWithDoubleTouchPointEnabled = true;
    mapView->setCenterCoordinate(coordinate_, true);
    mapView->setShowsUserLocation(true);
    view()->addSubview(mapView);

    annotation = std::make_shared<ui::PointAnnotation>();
    annotation->coordinate = coordinate_;
    mapView->addAnnotation(annotation);
}

void IMMapServiceViewController::viewWillAppear(bool animated) {
    IMBaseViewController::viewWillAppear(animated);
    if (!mapView) return;
    mapView->viewWillAppear();
    // Restores what the last disappearance cleared; without it the map could no longer get pin
    // views from this screen.
    mapView->delegate = std::static_pointer_cast<IMMapServiceViewController>(shared_from_this());
}

void IMMapServiceViewController::viewWillDisappear(bool animated) {
    IMBaseViewController::viewWillDisappear(animated);
    if (!mapView) return;
    mapView->viewWillDisappear();
    // From here until the next appearance the map sends this screen no callbacks.
    mapView->delegate.reset();
}

std::shared_ptr<ui::PinAnnotationView> IMMapServiceViewController::viewForAnnotation(
    ui::MapView& map, const std::shared_ptr<ui::PointAnnotation>& point) {
    auto pin = map.dequeueReusableAnnotationViewWithIdentifier(kAnnotationIdentifier);
    if (!pin) pin = std::make_shared<ui::PinAnnotationView>(point, kAnnotationIdentifier);
    // A dequeued view may still carry the point of its earlier use, so the point is assigned each
    // time.
    pin->annotation = point;
    pin->draggable = true;
    pin->canShowCallout = true;
    // The pin's foot stands on the point.
    pin->centerOffset = {0, -pin->frame().size.height / 2};
    pin->setSelected(true, true);
    return pin;
}
