/*
 * Declares a map screen that is given a title and one coordinate from outside. Loading builds the
 * map and the pin from them; the appear and disappear hooks then pass the screen's visibility on
 * to the map.
 */
#pragma once

#include "services/LocationService.h"
#include "ui/MapView.h"
#include "widgets/IMBaseViewController.h"

#include <memory>
#include <optional>
#include <string>

// The map page: one place on the map with a pin, and the user's own location.
class IMMapServiceViewController : public IMBaseViewController, public ui::MapViewDelegate {
public:
    static constexpr const char* kDefaultTitle = "地址详情";
    static constexpr const char* kAnnotationIdentifier = "annotationViewID";

    static std::shared_ptr<IMMapServiceViewController> init();
    std::string typeName() const override { return "IMMapServiceViewController"; }

    // Takes effect when the view loads; a later call does not change the shown title. Absent,
    // empty or null-like text gives kDefaultTitle.
    void setTitleText(std::optional<std::string> text) { titleText_ = std::move(text); }
    const std::optional<std::string>& titleText() const { return titleText_; }
    // Latitude, then longitude.
    void setCoordinate(const fd::LocationCoordinate& coordinate) { coordinate_ = coordinate; }
    const fd::LocationCoordinate& coordinate() const { return coordinate_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    std::shared_ptr<ui::PinAnnotationView> viewForAnnotation(ui::MapView& map,
                                                             const std::shared_ptr<ui::PointAnnotation>& annotation) override;

    // Null until the view has loaded, so the appear and disappear hooks test it first.
    std::shared_ptr<ui::MapView> mapView;
    std::shared_ptr<ui::PointAnnotation> annotation;

private:
    std::optional<std::string> titleText_;
    // Serves as both the map's centre and the pin's place.
    fd::LocationCoordinate coordinate_;
};
