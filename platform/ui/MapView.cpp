/*
 * Draws a plain grid and places one annotation and the user's dot on it by a flat projection
 * around center_. Layout and drawing turn coordinates into points; a pin's drag runs the other
 * way, moving the frame first and turning its foot back into a coordinate when the touch ends.
 * While a pin's dragState is not None, layout leaves it to the finger.
 */
#include "ui/MapView.h"

#include "ui/DrawnState.h"

#include <cairo.h>

#include <cmath>

namespace ui {

PinAnnotationView::PinAnnotationView(std::shared_ptr<PointAnnotation> a, std::string identifier)
    : View(Rect(0, 0, 32, 39)), annotation(std::move(a)), reuseIdentifier(std::move(identifier)) {}

void PinAnnotationView::touchesBegan(const Touch& t) {
    if (!draggable) return View::touchesBegan(t);
    // Leaving None keeps layoutSubviews from pulling the pin back to its old coordinate during the
    // drag.
    dragState = AnnotationViewDragState::Starting;
}

void PinAnnotationView::touchesMoved(const Touch& t) {
    if (!draggable) return View::touchesMoved(t);
    Point now = t.locationIn(superview());
    Rect f = frame();
    // Puts the bottom centre under the finger: a touch at (100, 200) gives a 32 by 39 pin the
    // origin (84, 161).
    setFrame(Rect(now.x - f.width() / 2, now.y - f.height(), f.width(), f.height()));
    dragState = AnnotationViewDragState::Dragging;
}

void PinAnnotationView::touchesEnded(const Touch& t) {
    if (!draggable) return View::touchesEnded(t);
    auto* map = dynamic_cast<MapView*>(superview());
    // Dragging after a move, Starting when the finger lifted without one.
    auto old = dragState;
    dragState = AnnotationViewDragState::Ending;
    if (map) {
        // The pin's foot marks its point.
        Rect f = frame();
        annotation->coordinate = map->convertPointToCoordinateFromView(Point{f.x() + f.width() / 2, f.maxY()}, map);
        map->pinDragged(*this, AnnotationViewDragState::Ending, old);
    }
    // Reset only after the delegate has run, so a layout pass during the callback does not move
    // the pin.
    dragState = AnnotationViewDragState::None;
}

void PinAnnotationView::drawContent(cairo_t* cr) const {
    double w = bounds().width(), h = bounds().height();
    cairo_set_source_rgba(cr, 0.85, 0.1, 0.1, 1);
    // At 32 by 39 the head ends at y 21.3 and the stem runs from 21.45 to the bottom centre, the
    // spot touchesEnded converts.
    cairo_arc(cr, w / 2, h * 0.3, w * 0.3, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_set_line_width(cr, 2);
    cairo_move_to(cr, w / 2, h * 0.55);
    cairo_line_to(cr, w / 2, h);
    cairo_stroke(cr);
}

// Holds the map by raw pointer; the map nulls it when it stops showing the location or is
// destroyed, so a later fix is dropped.
class MapView::LocationReceiver : public fd::LocationServiceDelegate {
public:
    explicit LocationReceiver(MapView* map) : map(map) {}
    void didUpdateUserLocation(const fd::UserLocation& location) override {
        if (map) map->updateLocationData(location);
    }
    MapView* map;
};

MapView::~MapView() {
    if (receiver_) receiver_->map = nullptr;
    if (locationService_) locationService_->stopUserLocationService();
}

void MapView::setShowsUserLocation(bool shows) {
    if (shows == showsUserLocation_) return;
    showsUserLocation_ = shows;
    if (shows) {
        receiver_ = std::make_shared<LocationReceiver>(this);
        locationService_ = fd::LocationService::create();
        locationService_->delegate = receiver_;
        // Started last: the flag and the receiver are already set, so a fix delivered during this
        // call is accepted.
        locationService_->startUserLocationService();
    } else {
        if (locationService_) locationService_->stopUserLocationService();
        if (receiver_) receiver_->map = nullptr;
        locationService_.reset();
        receiver_.reset();
        // Otherwise turning the location on again would show the old fix until a new one came.
        userLocation_.reset();
    }
    setNeedsLayout();
}

void MapView::updateLocationData(const fd::UserLocation& location) {
    if (!showsUserLocation_) return;
    userLocation_ = location;
    setNeedsLayout();
}

std::optional<Point> MapView::userLocationPoint() const {
    if (!showsUserLocation_ || !userLocation_) return std::nullopt;
    return convertCoordinateToPointToView(userLocation_->coordinate, this);
}

// Degrees of longitude per point: 360 degrees take 256 points at zoom 0, and each level halves the
// value, to about 0.0000429 at zoom 15.
double MapView::degreesPerPoint() const { return 360.0 / (256.0 * std::pow(2.0, zoomLevel)); }

void MapView::setCenterCoordinate(const fd::LocationCoordinate& center, bool) {
    center_ = center;
    setNeedsLayout();
}

// Inverse of convertCoordinateToPointToView; the scale and cosine must stay the same in both, or a
// dropped pin jumps at the next layout.
fd::LocationCoordinate MapView::convertPointToCoordinateFromView(Point point, const View* from) const {
    Point p = from && from != this ? convertPointFrom(point, from) : point;
    double d = degreesPerPoint();
    // With the centre at latitude 60 a point spans half as many degrees of latitude as of
    // longitude. The floor of 0.01 keeps the inverse from dividing by almost zero near the poles.
    double cosLat = std::max(0.01, std::cos(center_.latitude * M_PI / 180));
    return {center_.latitude - (p.y - bounds().height() / 2) * d * cosLat, center_.longitude + (p.x - bounds().width() / 2) * d};
}

Point MapView::convertCoordinateToPointToView(const fd::LocationCoordinate& c, const View* to) const {
    double d = degreesPerPoint();
    double cosLat = std::max(0.01, std::cos(center_.latitude * M_PI / 180));
    Point p{bounds().width() / 2 + (c.longitude - center_.longitude) / d,
            bounds().height() / 2 - (c.latitude - center_.latitude) / (d * cosLat)};
    return to && to != this ? convertPointTo(p, to) : p;
}

void MapView::addAnnotation(const std::shared_ptr<PointAnnotation>& annotation) {
    // Moves the old view to reusable_ before the delegate is asked, so it can be dequeued for the
    // new annotation, and empties annotationView_, so a null answer leads to the default pin.
    removeAnnotation(annotation_);
    annotation_ = annotation;
    if (auto d = delegate.lock()) annotationView_ = d->viewForAnnotation(*this, annotation);
    if (!annotationView_) annotationView_ = std::make_shared<PinAnnotationView>(annotation, "");
    annotationView_->annotation = annotation;
    addSubview(annotationView_);
    setNeedsLayout();
    layoutIfNeeded();
}

void MapView::removeAnnotation(const std::shared_ptr<PointAnnotation>& annotation) {
    // Null or an annotation other than the current one changes nothing.
    if (!annotation || annotation != annotation_) return;
    if (annotationView_) {
        annotationView_->removeFromSuperview();
        reusable_ = annotationView_;
    }
    annotationView_.reset();
    annotation_.reset();
}

std::shared_ptr<PinAnnotationView> MapView::dequeueReusableAnnotationViewWithIdentifier(const std::string& identifier) {
    // One removed view is kept, the latest. A mismatch leaves it there for another request; a
    // match hands it over once.
    if (!reusable_ || reusable_->reuseIdentifier != identifier) return nullptr;
    auto view = reusable_;
    reusable_.reset();
    return view;
}

void MapView::pinDragged(PinAnnotationView& pin, AnnotationViewDragState state, AnnotationViewDragState oldState) {
    if (auto d = delegate.lock()) d->annotationViewDidChangeDragState(*this, pin, state, oldState);
}

void MapView::layoutSubviews() {
    View::layoutSubviews();
    if (!annotation_ || !annotationView_ || annotationView_->dragState != AnnotationViewDragState::None) return;
    Point foot = convertCoordinateToPointToView(annotation_->coordinate, this);
    Rect f = annotationView_->frame();
    // centerOffset shifts the frame's centre from the point: with (0, -19.5) a 39 high pin stands
    // with its foot on it.
    annotationView_->setFrame(Rect(foot.x - f.width() / 2 + annotationView_->centerOffset.x,
                                   foot.y - f.height() / 2 + annotationView_->centerOffset.y, f.width(), f.height()));
}

void MapView::drawContent(cairo_t* cr) const {
    double w = bounds().width(), h = bounds().height();
    cairo_set_source_rgba(cr, 0.95, 0.94, 0.90, 1);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 0.85, 0.84, 0.80, 1);
    cairo_set_line_width(cr, 1);
    // Lines fall at 20, 60, 100 and so on, fixed to the view whatever the centre or zoom.
    for (double x = 20; x < w; x += 40) {
        cairo_move_to(cr, x, 0);
        cairo_line_to(cr, x, h);
    }
    for (double y = 20; y < h; y += 40) {
        cairo_move_to(cr, 0, y);
        cairo_line_to(cr, w, y);
    }
    cairo_stroke(cr);
    if (auto dot = userLocationPoint()) {
        cairo_set_source_rgba(cr, 0.2, 0.5, 1.0, 0.25);
        cairo_arc(cr, dot->x, dot->y, 14, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 1);
        cairo_arc(cr, dot->x, dot->y, 7, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_set_source_rgba(cr, 0.1, 0.45, 0.95, 1);
        cairo_arc(cr, dot->x, dot->y, 5, 0, 2 * M_PI);
        cairo_fill(cr);
    }
}

void MapView::addDrawnState(DrawnState& s) const {
    View::addDrawnState(s);
    auto dot = userLocationPoint();
    // The flag goes in as well as the position, so the dot's appearing or vanishing changes the
    // state.
    s.add(dot.has_value());
    if (dot) s.add(dot->x), s.add(dot->y);
}

}  // namespace ui
