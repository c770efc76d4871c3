#pragma once

#include "services/LocationService.h"
#include "ui/View.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {

// A pinned point of the map.
struct PointAnnotation {
    fd::LocationCoordinate coordinate;
    std::string title;
    std::string subtitle;
};

enum class AnnotationViewDragState { None, Starting, Dragging, Canceling, Ending };

// The pin's view; a draggable pin follows the finger and reports the end of the drag.
class PinAnnotationView : public View {
public:
    PinAnnotationView(std::shared_ptr<PointAnnotation> annotation, std::string reuseIdentifier);
    std::string typeName() const override { return "PinAnnotationView"; }

    std::shared_ptr<PointAnnotation> annotation;
    std::string reuseIdentifier;
    bool draggable = false;
    bool canShowCallout = false;
    bool selected = false;
    Point centerOffset;
    AnnotationViewDragState dragState = AnnotationViewDragState::None;

    void setSelected(bool s, bool animated) { (void)animated, selected = s; }
    void touchesBegan(const Touch& t) override;
    void touchesMoved(const Touch& t) override;
    void touchesEnded(const Touch& t) override;
    void drawContent(cairo_t* cr) const override;
};

class MapView;

class MapViewDelegate {
public:
    virtual ~MapViewDelegate() = default;
    virtual std::shared_ptr<PinAnnotationView> viewForAnnotation(MapView& map,
                                                                 const std::shared_ptr<PointAnnotation>& annotation) {
        (void)map, (void)annotation;
        return nullptr;
    }
    virtual void annotationViewDidChangeDragState(MapView& map, PinAnnotationView& view, AnnotationViewDragState state,
                                                  AnnotationViewDragState oldState) {
        (void)map, (void)view, (void)state, (void)oldState;
    }
};

// The map kit's map view. No tiles are fetched: it draws a plain grid and places its
// annotations by a flat projection of the zoom level around its centre. While it shows the
// user's location it runs a location service of its own and draws a blue dot at the last fix.
class MapView : public View {
public:
    using View::View;
    ~MapView() override;
    std::string typeName() const override { return "MapView"; }

    std::weak_ptr<MapViewDelegate> delegate;
    double zoomLevel = 15;
    bool visible = false;  // between viewWillAppear and viewWillDisappear of its screen
    // Switches of the map's own gestures (the stand-in has no pinch or drag of its own).
    bool zoomEnabled = true;
    bool scrollEnabled = true;
    bool changeCenterWithDoubleTouchPointEnabled = false;

    bool showsUserLocation() const { return showsUserLocation_; }
    void setShowsUserLocation(bool shows);
    // The last fix while the user's location shows.
    const std::optional<fd::UserLocation>& userLocation() const { return userLocation_; }
    void updateLocationData(const fd::UserLocation& location);

    const fd::LocationCoordinate& centerCoordinate() const { return center_; }
    void setCenterCoordinate(const fd::LocationCoordinate& center, bool animated);
    fd::LocationCoordinate convertPointToCoordinateFromView(Point point, const View* from) const;
    Point convertCoordinateToPointToView(const fd::LocationCoordinate& coordinate, const View* to) const;

    void addAnnotation(const std::shared_ptr<PointAnnotation>& annotation);
    void removeAnnotation(const std::shared_ptr<PointAnnotation>& annotation);
    const std::shared_ptr<PointAnnotation>& annotation() const { return annotation_; }
    PinAnnotationView* annotationView() const { return annotationView_.get(); }
    std::shared_ptr<PinAnnotationView> dequeueReusableAnnotationViewWithIdentifier(const std::string& identifier);

    void viewWillAppear() { visible = true; }
    void viewWillDisappear() { visible = false; }
    // Where the user's dot is drawn, while there is one.
    std::optional<Point> userLocationPoint() const;

    // From a pin's drag.
    void pinDragged(PinAnnotationView& pin, AnnotationViewDragState state, AnnotationViewDragState oldState);

    void layoutSubviews() override;
    void drawContent(cairo_t* cr) const override;
    void addDrawnState(DrawnState& state) const override;

private:
    class LocationReceiver;
    double degreesPerPoint() const;
    bool showsUserLocation_ = false;
    std::optional<fd::UserLocation> userLocation_;
    std::shared_ptr<fd::LocationService> locationService_;
    std::shared_ptr<LocationReceiver> receiver_;
    fd::LocationCoordinate center_{39.915, 116.404};
    std::shared_ptr<PointAnnotation> annotation_;
    std::shared_ptr<PinAnnotationView> annotationView_;
    std::shared_ptr<PinAnnotationView> reusable_;
};

}  // namespace ui
