#pragma once

#include "services/LocationService.h"
#include "ui/View.h"

#include <memory>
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
// annotations by a flat projection of the zoom level around its centre.
class MapView : public View {
public:
    using View::View;
    std::string typeName() const override { return "MapView"; }

    std::weak_ptr<MapViewDelegate> delegate;
    double zoomLevel = 15;
    bool visible = false;  // between viewWillAppear and viewWillDisappear of its screen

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

    // From a pin's drag.
    void pinDragged(PinAnnotationView& pin, AnnotationViewDragState state, AnnotationViewDragState oldState);

    void layoutSubviews() override;
    void drawContent(cairo_t* cr) const override;

private:
    double degreesPerPoint() const;
    fd::LocationCoordinate center_{39.915, 116.404};
    std::shared_ptr<PointAnnotation> annotation_;
    std::shared_ptr<PinAnnotationView> annotationView_;
    std::shared_ptr<PinAnnotationView> reusable_;
};

}  // namespace ui
