/*
 * Runs a small state machine for a city bar: Locating, then Located or Failed. startLocation
 * starts a fresh location service, the first position stops it and is turned into a lookup URL,
 * and the reply fills cityId and the button title. Each change of look goes through showState, so
 * button, icon and spinner change together. A tap either hands the city to the delegate or starts
 * over, depending on bLocatedSucceed.
 */
#include "posting/screens/IMLocateCityView.h"

#include "net/location/IMPubAddressDataModelCoding.h"
#include "net/location/IMPubPersonalizedProxy.h"
#include "posting/PostingRequest.h"
#include "storage/memory/IMMemMgr.h"
#include "ui/Image.h"

std::shared_ptr<IMLocateCityView> IMLocateCityView::initWithCityNameCityId(const ui::Rect& frame,
                                                                          const std::string& name,
                                                                          const std::string& id) {
    auto bar = ui::make<IMLocateCityView>(frame);
    bar->cityBtn = ui::make<ui::Button>();
    bar->cityBtn->setFrame(ui::Rect(0, 0, frame.width(), frame.height()));
    bar->cityBtn->setBackgroundColor(ui::Color::whiteColor());
    bar->cityBtn->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
    bar->cityBtn->setTitleEdgeInsets(ui::EdgeInsets{0, 3, 0, 0});
    bar->cityBtn->setTitleColor(ui::Color::black(), ui::StateNormal);
    bar->cityBtn->setTitleColor(ui::Color::gray(), ui::StateHighlighted);
    // The button keeps this handler and the bar keeps the button, so a strong capture would form a
    // cycle and the bar would never be freed.
    std::weak_ptr<IMLocateCityView> weak = std::static_pointer_cast<IMLocateCityView>(bar->shared_from_this());
    bar->cityBtn->addTarget(bar.get(), [weak](ui::Control&) {
        if (auto self = weak.lock()) self->cityBtnClicked();
    }, ui::TouchUpInside);
    bar->addSubview(bar->cityBtn);
    bar->indicatorView = ui::make<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::Gray);
    bar->indicatorView->setFrame(ui::Rect(15, 7, 30, 30));
    bar->addSubview(bar->indicatorView);
    // Both name and id are needed to skip locating; with only one of them the bar locates afresh.
    if (!name.empty() && !id.empty()) {
        bar->cityId = id;
        bar->bLocatedSucceed = true;
        bar->showState(State::Located, name);
    } else {
        bar->startLocation();
    }
    return bar;
}

void IMLocateCityView::showState(State state, const std::string& title) {
    state_ = state;
    double width = bounds().width();
    switch (state) {
    case State::Locating:
        cityBtn->setImage(nullptr);
        cityBtn->setTitle("");
        // Taps are off while locating, so a tap cannot start a second run over the first.
        cityBtn->setEnabled(false);
        indicatorView->startAnimating();
        break;
    case State::Located:
        cityBtn->setImage(ui::Image::named("publish_localization_ico"));
        // The left inset pushes the icon towards the right edge: a bar 320 wide gives 306.
        cityBtn->setImageEdgeInsets(ui::EdgeInsets{0, width - 14, 0, 0});
        cityBtn->setTitle(title);
        cityBtn->setEnabled(true);
        indicatorView->stopAnimating();
        break;
    case State::Failed:
        cityBtn->setImage(ui::Image::named("refreshYellow_btn"));
        cityBtn->setImageEdgeInsets(ui::EdgeInsets{0, width - 25, 0, 0});
        cityBtn->setTitle("定位失败，请重试");
        cityBtn->setEnabled(true);
        indicatorView->stopAnimating();
        break;
    }
}

void IMLocateCityView::stopManager() {
    if (!locationManager) return;
    // The delegate is cleared before the stop, so the old service has no bar to report to, even if
    // stopping it triggers a callback.
    locationManager->delegate.reset();
    locationManager->stopUserLocationService();
}

void IMLocateCityView::startLocation() {
    showState(State::Locating);
    stopManager();
    locationManager = fd::LocationService::create();
    // Set before the service starts, so that the first position or error already finds its
    // receiver.
    locationManager->delegate = std::static_pointer_cast<IMLocateCityView>(shared_from_this());
    locationManager->desiredAccuracy = 0;
    locationManager->distanceFilter = 1000;
    locationManager->requestWhenInUseAuthorization();
    locationManager->startUserLocationService();
}

void IMLocateCityView::didUpdateUserLocation(const fd::UserLocation& location) {
    // One position is enough; stopping here keeps later updates from sending further lookups.
    stopManager();
    std::string url = IMPubPersonalizedProxy::cityLookupURL({location.coordinate.latitude, location.coordinate.longitude});
    std::weak_ptr<IMLocateCityView> weak = std::static_pointer_cast<IMLocateCityView>(shared_from_this());
    postingGetJSON(url, fd::Value::object(),
        [weak](const fd::Value& reply) {
            auto self = weak.lock();
            if (!self) return;
            // A reply that is no dictionary with a "result" dictionary fails too, so the bar never turns for ever.
            if (!reply.is_object() || !reply.contains("result") || !reply.at("result").is_object()) {
                self->showState(State::Failed);
                return;
            }
            auto place = IMPubAddressDataModelCoding::initWithDictionary(reply.at("result"));
            // Also shared through IMMemMgr, where code outside this bar can read the located
            // address.
            IMMemMgr::sharedInstance().locatedAddressModel = place;
            self->cityId = place->cityId.value_or("");
            self->bLocatedSucceed = true;
            self->showState(State::Located, place->cityName.value_or(""));
        },
        [weak](const HttpError&) {
            if (auto self = weak.lock()) self->showState(State::Failed);
        });
}

void IMLocateCityView::didFailToLocateUserWithError(int) {
    stopManager();
    showState(State::Failed);
}

void IMLocateCityView::cityBtnClicked() {
    if (bLocatedSucceed) {
        // The name is read back from the button title, so Located must show the bare city name and
        // nothing else.
        if (auto receiver = delegate.lock()) receiver->chooseLocatedCityCityId(cityBtn->title(ui::StateNormal), cityId);
        return;
    }
    startLocation();
}
