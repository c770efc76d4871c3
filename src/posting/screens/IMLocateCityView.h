/*
 * Declares a bar that locates on its own and reports to one weakly held delegate. It begins in
 * initWithCityNameCityId, which either shows a known city or calls startLocation; the two location
 * callbacks then lead to Located or Failed, and a tap on cityBtn acts on the outcome.
 */
#pragma once

#include "services/LocationService.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Button.h"

#include <memory>
#include <string>

class IMLocateCityViewDelegate {
public:
    virtual ~IMLocateCityViewDelegate() = default;
    virtual void chooseLocatedCityCityId(const std::string& cityName, const std::string& cityId) {
        (void)cityName, (void)cityId;
    }
};

// The bar over the city list: locates the device, looks the point up with the map service
// and offers the city; a failure offers a retry.
class IMLocateCityView : public ui::View, public fd::LocationServiceDelegate {
public:
    enum class State { Locating, Located, Failed };

    static std::shared_ptr<IMLocateCityView> initWithCityNameCityId(const ui::Rect& frame, const std::string& name,
                                                                    const std::string& cityId);
    using ui::View::View;
    std::string typeName() const override { return "IMLocateCityView"; }

    // Weak, so the owner must keep the receiver alive; offering a city after it is gone does
    // nothing.
    std::weak_ptr<IMLocateCityViewDelegate> delegate;
    std::shared_ptr<fd::LocationService> locationManager;
    std::shared_ptr<ui::Button> cityBtn;
    std::shared_ptr<ui::ActivityIndicatorView> indicatorView;
    // Decides what a tap does: true offers the city, false locates again.
    bool bLocatedSucceed = false;
    std::string cityId;

    State state() const { return state_; }
    void startLocation();
    void cityBtnClicked();

    void didUpdateUserLocation(const fd::UserLocation& location) override;
    void didFailToLocateUserWithError(int code) override;

private:
    void showState(State state, const std::string& title = "");
    void stopManager();
    State state_ = State::Locating;
};
