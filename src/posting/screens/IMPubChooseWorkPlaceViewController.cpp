/*
 * Runs the form on which a work place is fixed by city row, district row or map pin. Start
 * position, city choice and pin drag set curCoordinate and go through
 * ostrelReverseSearchLocatedFlag, whose answer replaces curAddModel, refills the rows and redraws
 * the pin. A district choice already carries its place, so it updates curAddModel directly.
 * curAddressModel is just the opener's starting place; curAddModel is the working result that
 * saving hands over. Asynchronous answers must find the rows already built, and their callbacks
 * hold the screen weakly.
 */
#include "posting/screens/IMPubChooseWorkPlaceViewController.h"

#include "base/ValueReading.h"
#include "net/report/JobReport.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/IMTextField.h"
#include "foundation/Bundle.h"
#include "foundation/MainQueue.h"
#include "storage/memory/IMMemMgr.h"
#include "ui/GestureRecognizer.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "widgets/IMUIUtility.h"
#include "widgets/buttons/IMButtons.h"
#include "widgets/popup/IMPopupView.h"

namespace {

// The texts "NULL", "null" and "(null)" count as missing, otherwise they would appear in a row as
// if they were a name. The match is exact, so other spellings pass.
bool usable(const std::optional<std::string>& text) {
    return text && !text->empty() && *text != "NULL" && *text != "null" && *text != "(null)";
}

// "海淀" and "中关村" give "海淀-中关村"; with one usable part that part stands alone, with none the result
// is empty. For two equal parts requireDifferent decides: true gives "海淀", false gives "海淀-海淀".
std::string joined(const std::optional<std::string>& a, const std::optional<std::string>& b, bool requireDifferent) {
    if (usable(a) && usable(b) && (!requireDifferent || *a != *b)) return *a + "-" + *b;
    if (usable(a)) return *a;
    return usable(b) ? *b : "";
}

fd::LocationCoordinate toFd(const IMCoordinate& c) { return {c.latitude, c.longitude}; }
IMCoordinate fromFd(const fd::LocationCoordinate& c) { return {c.latitude, c.longitude}; }

std::shared_ptr<ui::Button> valueButton(const ui::Rect& frame) {
    auto button = ui::make<IMRightArrowButton>();
    button->setFrame(frame);
    button->labAlignment = ui::TextAlignment::Left;
    button->titleLabel().setFont(ui::Font::systemFont(17));
    button->setTitleColor(ui::Color::gray(), ui::StateNormal);
    button->setTitleColor(ui::Color::gray(), ui::StateHighlighted);
    button->setImage(ui::Image::named("login_arrowicon"));
    // The title starts as an empty string, which the lookup answer and the city choice later
    // compare with the new city name.
    button->setTitle("");
    return button;
}

}  // namespace

// An empty title keeps the default titleText.
std::shared_ptr<IMPubChooseWorkPlaceViewController> IMPubChooseWorkPlaceViewController::initWithTitle(
    const std::string& title) {
    auto screen = std::make_shared<IMPubChooseWorkPlaceViewController>();
    if (!title.empty()) screen->titleText = title;
    return screen;
}

// Builds the starting place from the dictionary, read back from pubDictionary once the base
// initializer has run. An address that is not a string is left unset.
std::shared_ptr<IMPubChooseWorkPlaceViewController> IMPubChooseWorkPlaceViewController::initWithSenderAndDictionary(
    const std::shared_ptr<IMPubControlProtocol>& sender, const fd::Value& dictionary) {
    auto screen = std::make_shared<IMPubChooseWorkPlaceViewController>();
    screen->IMPubPersonalizedController::initWithSenderAndDictionary(sender, dictionary);
    auto place = std::make_shared<IMPubAddressDataModel>();
    const fd::Value& d = screen->pubDictionary;
    if (d.contains("address") && d.at("address").is_string()) place->detailAddress = d.at("address").get<std::string>();
    // A missing latitude or longitude becomes 0, which viewDidLoad takes as "no starting place".
    auto number = [&](const char* key) {
        return d.contains(key) ? static_cast<double>(ValueReading::floatValue(d.at(key))) : 0.0;
    };
    place->curCoordinate = {number("latitude"), number("longitude")};
    screen->curAddressModel = place;
    return screen;
}

// Detaches the screen from the location service and the map, which may be shared and outlive it.
// shared_from_this no longer works during destruction, so nothing called from here may use
// weakSelf.
IMPubChooseWorkPlaceViewController::~IMPubChooseWorkPlaceViewController() {
    if (locationSeivice) {
        locationSeivice->delegate.reset();
        locationSeivice->stopUserLocationService();
    }
    if (mapView) mapView->delegate.reset();
}

// Works only while a shared_ptr owns the screen; in a constructor or destructor shared_from_this
// would throw. The factories therefore use make_shared.
std::weak_ptr<IMPubChooseWorkPlaceViewController> IMPubChooseWorkPlaceViewController::weakSelf() {
    return std::static_pointer_cast<IMPubChooseWorkPlaceViewController>(shared_from_this());
}

// Builds form and map first and picks the start point last, because the lookup answer writes into
// the rows and sets a pin on the map.
void IMPubChooseWorkPlaceViewController::viewDidLoad() {
    IMPubPersonalizedController::viewDidLoad();
    setTitle(titleText);
    auto weak = weakSelf();
    // The handlers capture a weak pointer, because a strong one stored in the screen's own
    // controls would form a cycle and the screen would never be freed.
    initNavigationRightTextButtonAction("保存", [weak] {
        if (auto self = weak.lock()) self->rightBtnClicked();
    });
    ui::Rect screen = ui::Screen::main().bounds();
    double width = screen.width();
    auto form = ui::make<ui::View>(ui::Rect(0, 0, width, 165));
    form->setBackgroundColor(ui::Color::whiteColor());
    // Rows are 45 high and each line is 0.5 high, so a line at 44.5 ends exactly where the next
    // row starts at 45.
    for (double y : {44.5, 89.5, 134.5}) {
        auto line = ui::make<ui::View>(ui::Rect(0, y, width, 0.5));
        line->setBackgroundColor(ColorAdditions::imSepLineColor());
        form->addSubview(line);
    }
    const std::string captions[] = {cityTitle, locationTitle, addressTitle};
    // Captions sit 12 below the top of their row: y is 12, 57 and 102 for i = 0, 1 and 2.
    for (int i = 0; i < 3; ++i) {
        auto caption = ui::make<ui::Label>(ui::Rect(15, 12 + 45 * i, 100, 20));
        caption->setFont(ui::Font::boldSystemFont(17));
        caption->setTextColor(ui::Color::black());
        caption->setText(captions[i] + "：");
        caption->sizeToFit();
        form->addSubview(caption);
    }
    cityBtn = valueButton(ui::Rect(100, 0, width - 100, 44));
    cityBtn->addTarget(this, [weak](ui::Control&) {
        if (auto self = weak.lock()) self->chooseCityBtnClicked();
    }, ui::TouchUpInside);
    areaBtn = valueButton(ui::Rect(100, 45, width - 100, 44));
    areaBtn->addTarget(this, [weak](ui::Control&) {
        if (auto self = weak.lock()) self->chooseAreaBtnClicked();
    }, ui::TouchUpInside);
    detailAddressField = ui::make<IMTextField>(ui::Rect(100, 90, width - 120, 44));
    detailAddressField->setFont(ui::Font::systemFont(17));
    detailAddressField->setTextColor(ui::Color::gray());
    detailAddressField->setTextAlignment(ui::TextAlignment::Left);
    detailAddressField->setPlaceholder("请输入详细地址");
    auto hint = ui::make<ui::Label>(ui::Rect(10, 145, width - 20, 20));
    hint->setFont(ui::Font::systemFont(15));
    hint->setTextColor(ColorAdditions::imGrayFontColor());
    hint->setText("请移动红色定位图标确定工作地点");
    for (const auto& child : std::vector<std::shared_ptr<ui::View>>{cityBtn, areaBtn, detailAddressField, hint})
        form->addSubview(child);
    view()->addSubview(form);

    // Starting at 170 with a height of the screen less 244, the map ends 74 above the bottom edge
    // of the screen.
    mapView = ui::make<ui::MapView>(ui::Rect(10, 170, width - 20, screen.height() - 244));
    mapView->zoomLevel = 15;
    // The tap is measured in the map's own coordinates, because handleMapTap converts it from that
    // same view.
    mapView->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& tap) {
        if (auto self = weak.lock()) self->handleMapTap(tap.locationInView(self->mapView.get()));
    }));
    view()->addSubview(mapView);

    // The start point: the opener's place, else the device's known position, else locate.
    auto& user = IMMemMgr::sharedInstance();
    // Both values must be above 0, so the 0, 0 of a dictionary without coordinates falls through
    // to the next source.
    if (curAddressModel && curAddressModel->curCoordinate.latitude > 0 && curAddressModel->curCoordinate.longitude > 0) {
        centerMap(curAddressModel->curCoordinate);
        // Set before the lookup starts, since the answer copies curCoordinate into the new model.
        curCoordinate = curAddressModel->curCoordinate;
        ostrelReverseSearchLocatedFlag(curCoordinate, false);
    } else if (user.curCoordinate.latitude > 0 && user.curCoordinate.longitude > 0) {
        centerMap(user.curCoordinate);
        curCoordinate = user.curCoordinate;
        ostrelReverseSearchLocatedFlag(curCoordinate, false);
    } else {
        // Only this branch creates the service. Its delegate is set before the start so that no
        // report is missed; curCoordinate then comes from didUpdateUserLocation or
        // didFailToLocateUserWithError.
        locationSeivice = fd::LocationService::create();
        locationSeivice->delegate = weakSelf();
        locationSeivice->startUserLocationService();
    }
    // A lookup answer copies the address out of this field and does not overwrite it, so the
    // opener's address survives the first lookup.
    if (curAddressModel && usable(curAddressModel->detailAddress)) detailAddressField->setText(*curAddressModel->detailAddress);
}

// The map reports to this screen only while it is showing; viewWillDisappear takes the delegate
// away again.
void IMPubChooseWorkPlaceViewController::viewWillAppear(bool animated) {
    IMPubPersonalizedController::viewWillAppear(animated);
    mapView->viewWillAppear();
    mapView->delegate = weakSelf();
}

void IMPubChooseWorkPlaceViewController::viewWillDisappear(bool animated) {
    IMPubPersonalizedController::viewWillDisappear(animated);
    mapView->viewWillDisappear();
    mapView->delegate.reset();
}

void IMPubChooseWorkPlaceViewController::centerMap(const IMCoordinate& point) { mapView->setCenterCoordinate(toFd(point), true); }

// Does nothing when the start point was already known, as no service was created then.
void IMPubChooseWorkPlaceViewController::stopLocating() {
    if (!locationSeivice) return;
    locationSeivice->stopUserLocationService();
}

// Takes one finished position and stops the service, so later movement of the device does not pull
// the pin away from a chosen place.
void IMPubChooseWorkPlaceViewController::didUpdateUserLocation(const fd::UserLocation& location) {
    // Reports still marked as updating are skipped; the service keeps running until a settled one
    // arrives.
    if (location.updating) return;
    IMCoordinate point = fromFd(location.coordinate);
    // Must be stored before the lookup, whose answer compares its point with this value to decide
    // whether to record the located city.
    IMMemMgr::sharedInstance().curCoordinate = point;
    centerMap(point);
    stopLocating();
    curCoordinate = point;
    ostrelReverseSearchLocatedFlag(point, true);
}

// Falls back to the centre the map is showing, so the form still gets a city and a pin to correct.
// The shared user position is left alone.
void IMPubChooseWorkPlaceViewController::didFailToLocateUserWithError(int) {
    stopLocating();
    curCoordinate = fromFd(mapView->centerCoordinate());
    ostrelReverseSearchLocatedFlag(curCoordinate, false);
}

// Turns a point into city, district and pin. Whether the point is the device's own position is
// decided in the answer, by comparison with the shared user position.
void IMPubChooseWorkPlaceViewController::ostrelReverseSearchLocatedFlag(const IMCoordinate& point, bool) {
    if (!pubPersonalizedProxy) pubPersonalizedProxy = std::make_shared<IMPubPersonalizedProxy>();
    auto weak = weakSelf();
    pubPersonalizedProxy->obtainCityInfoByLocationRespBlock(
        point, [weak, point](std::shared_ptr<IMPubAddressDataModel> place, bool ok) {
            auto self = weak.lock();
            // A failed or empty answer leaves rows, model and pin as they were.
            if (!self || !ok || !place) return;
            self->curAddModel = place;
            std::string city = place->cityName.value_or("");
            // Compare before the row title is overwritten below. If a city was picked and the pin
            // is then dragged into another one, the picked id is cleared and chooseAreaBtnClicked
            // falls back to the id of the looked-up place. After a city choice the row already has
            // the new name, so a matching answer keeps the picked id.
            if (city != self->cityBtn->title(ui::StateNormal)) {
                self->chooseCityName.clear();
                self->chooseCityCid.clear();
            }
            auto& user = IMMemMgr::sharedInstance();
            // True when the looked-up point equals the device's stored position; the city kept
            // here is the one chooseCityBtnClicked later offers as the located city.
            if (point == user.curCoordinate) {
                user.locatedCity = city;
                user.locatedArea = joined(place->areaName, place->bussName, false);
            }
            self->cityBtn->setTitle(city);
            // A district and a business area of the same name are shown once.
            self->areaBtn->setTitle(joined(place->areaName, place->bussName, true));
            // What stands in the address field wins over any address in the lookup answer, so
            // typed text is not lost.
            place->detailAddress = self->detailAddressField->text();
            place->curCoordinate = self->curCoordinate;
            // Comes after the row titles, because replacePin reads them for the callout.
            self->replacePin(point);
        });
}

// Removes the old pin before adding the new one, so the map carries one pin of this screen at a
// time. Call it after the rows are updated, as its title and subtitle are taken from them.
void IMPubChooseWorkPlaceViewController::replacePin(const IMCoordinate& point) {
    if (annotationItem) mapView->removeAnnotation(annotationItem);
    annotationItem = std::make_shared<ui::PointAnnotation>();
    annotationItem->coordinate = toFd(point);
    annotationItem->title = cityBtn->title(ui::StateNormal);
    annotationItem->subtitle = areaBtn->title(ui::StateNormal);
    mapView->addAnnotation(annotationItem);
}

std::shared_ptr<ui::PinAnnotationView> IMPubChooseWorkPlaceViewController::viewForAnnotation(
    ui::MapView& map, const std::shared_ptr<ui::PointAnnotation>& annotation) {
    auto pin = map.dequeueReusableAnnotationViewWithIdentifier("annotationViewID");
    if (!pin) pin = ui::make<ui::PinAnnotationView>(annotation, "annotationViewID");
    pin->draggable = true;
    pin->setSelected(true, true);
    // Moves the view up by half its height so that its lower edge, not its middle, meets the
    // coordinate: a pin 40 high is shifted by -20.
    pin->centerOffset = ui::Point(0, -pin->frame().height() / 2);
    pin->canShowCallout = true;
    return pin;
}

void IMPubChooseWorkPlaceViewController::annotationViewDidChangeDragState(ui::MapView&, ui::PinAnnotationView& view,
                                                                          ui::AnnotationViewDragState state,
                                                                          ui::AnnotationViewDragState) {
    // Intermediate drag states are ignored, so one drag leads to one round of lookups.
    if (state != ui::AnnotationViewDragState::Ending || !view.annotation) return;
    curCoordinate = fromFd(view.annotation->coordinate);
    centerMap(curCoordinate);
    // Two lookups start here: this one brings the street address, the next one city and district.
    // The member keeps the search object alive until its answer and drops the previous one.
    geoCodeSearchMgr = fd::GeoCodeSearch::create();
    geoCodeSearchMgr->delegate = weakSelf();
    geoCodeSearchMgr->reverseGeoCode(toFd(curCoordinate));
    ostrelReverseSearchLocatedFlag(curCoordinate, false);
    JobReport::jobPUReportWithDictionary("tjob_ditu_click", fd::Value::object());
}

// Once a model exists, the two answers after a drag may come in either order. If the address is
// first, it lands in the field and the lookup copies it into the new model; if it is second, it is
// written to the new model and then to the field.
void IMPubChooseWorkPlaceViewController::onGetReverseGeoCodeResult(const std::string& address, int) {
    if (curAddModel) curAddModel->detailAddress = address;
    detailAddressField->setText(curAddModel ? curAddModel->detailAddress.value_or("") : "");
}

// A tap only recentres the map; pin, curCoordinate and rows stay, as the place moves with a drag.
void IMPubChooseWorkPlaceViewController::handleMapTap(ui::Point point) {
    mapView->setCenterCoordinate(mapView->convertPointToCoordinateFromView(point, mapView.get()), true);
}

void IMPubChooseWorkPlaceViewController::touchesBegan(const ui::Touch& touch) {
    view()->endEditing(true);
    IMPubPersonalizedController::touchesBegan(touch);
}

// The city list is complete in itself, so its pop-up is shown at once, unlike the district
// chooser.
void IMPubChooseWorkPlaceViewController::chooseCityBtnClicked() {
    view()->endEditing(true);
    auto list = std::make_shared<IMPubChooseCityViewController>();
    list->locatedCityName = IMMemMgr::sharedInstance().locatedCity.value_or("");
    list->delegate = weakSelf();
    popView = IMPopupView::initWithViewControllerTitleContentHeight(
        list, fd::Bundle::main().localizedString("job_batch_jobinfo_city"), 0);
    popView->popupView();
}

void IMPubChooseWorkPlaceViewController::selectCityWithIdCityName(const std::string& cityId, const std::string& cityName) {
    chooseCityCid = cityId;
    chooseCityName = cityName;
    // Checked before the row takes the new title. Another city makes the old district meaningless,
    // so it is cleared and the city is turned into a point; picking the same city again keeps
    // district and pin.
    if (cityName != cityBtn->title(ui::StateNormal)) {
        areaBtn->setTitle("");
        geoCodeSearchMgr = fd::GeoCodeSearch::create();
        geoCodeSearchMgr->delegate = weakSelf();
        geoCodeSearchMgr->geoCode(cityName, cityName);
    }
    cityBtn->setTitle(cityName);
}

// A found city moves the point and starts the usual lookup, which fills in the district; an
// unknown one leaves the earlier point and pin in place.
void IMPubChooseWorkPlaceViewController::onGetGeoCodeResult(bool found, const fd::LocationCoordinate& location, int) {
    if (!found) return;
    curCoordinate = fromFd(location);
    centerMap(curCoordinate);
    ostrelReverseSearchLocatedFlag(curCoordinate, false);
}

void IMPubChooseWorkPlaceViewController::chooseAreaBtnClicked() {
    view()->endEditing(true);
    // A district list needs a city, either picked by hand or taken from an earlier lookup; with
    // neither, a hint is shown instead.
    if (chooseCityCid.empty() && !curAddModel) {
        IMUIUtility::showFailedHintCompletionBlock(fd::Bundle::main().localizedString("company_error_city"), nullptr);
        return;
    }
    auto& make = areaChooserMaker();
    if (!make) return;
    std::string cityId = chooseCityCid;
    // The picked id has priority; the id of the looked-up place is used only when none was picked.
    if (cityId.empty() && curAddModel) cityId = curAddModel->cityId.value_or("");
    auto chooser = make(curAddModel, cityId);
    if (!chooser) return;
    chooser->jobSimpleListDelegate = std::static_pointer_cast<JobSimpleListDelegate>(weakSelf().lock());
    // The chooser shows the pop-up itself once its list is in.
    popView = IMPopupView::initWithViewControllerTitleContentHeight(chooser, std::nullopt, 0);
}

void IMPubChooseWorkPlaceViewController::selectedFinishWithType(const std::any& data, long) {
    // The pointer form of any_cast gives null on a type mismatch instead of throwing. The sender
    // must store exactly a shared_ptr to IMPubAddressDataModel, as a derived or const pointer type
    // would not match.
    auto place = std::any_cast<std::shared_ptr<IMPubAddressDataModel>>(&data);
    if (!place || !*place) return;
    const auto& p = **place;
    // A choice at the current point ends here, with rows and model unchanged.
    if (p.curCoordinate == curCoordinate) return;
    curCoordinate = p.curCoordinate;
    std::weak_ptr<IMPubChooseWorkPlaceViewController> weak = weakSelf();
    IMCoordinate point = curCoordinate;
    // The map moves half a second later. The point is captured by value, so the delayed step uses
    // this choice and not whatever curCoordinate holds by then.
    fd::dispatchMainAfter(0.5, [weak, point] {  // delaySetMapCenter
        if (auto self = weak.lock()) self->centerMap(point);
    });
    // Equal ids mean that the district as a whole was chosen: "朝阳" alone, against "朝阳-望京" for a
    // business area inside it.
    areaBtn->setTitle(p.areaId == p.bussId ? p.areaName.value_or("")
                                           : p.areaName.value_or("") + "-" + p.bussName.value_or(""));
    // Without an earlier successful lookup there is no model yet. The fields are copied one by
    // one, so the chooser's own object is not changed by later edits here.
    if (!curAddModel) curAddModel = std::make_shared<IMPubAddressDataModel>();
    // A choice without a usable city name keeps the city row and the city id as they are.
    if (usable(p.cityName)) {
        cityBtn->setTitle(*p.cityName);
        curAddModel->cityId = p.cityId;
        curAddModel->cityName = p.cityName;
    }
    curAddModel->detailAddress = detailAddressField->text();
    curAddModel->curCoordinate = curCoordinate;
    curAddModel->areaId = p.areaId;
    curAddModel->areaName = p.areaName;
    curAddModel->bussId = p.bussId;
    curAddModel->bussName = p.bussName;
    // Keeps the picked id in step with the model, because chooseAreaBtnClicked prefers it and an
    // old value would open the list of the wrong city.
    if (chooseCityCid != curAddModel->cityId.value_or("")) chooseCityCid = curAddModel->cityId.value_or("");
    replacePin(curCoordinate);
}

// The address is read from the field at this moment, so the last typing counts even if no lookup
// followed it. The screen is left even when the delegate is gone.
void IMPubChooseWorkPlaceViewController::rightBtnClicked() {
    if (auto receiver = delegate.lock()) {
        if (curAddModel) curAddModel->detailAddress = detailAddressField->text();
        receiver->finishWorkPlaceWithDetailModel(curAddModel);
    }
    if (auto* navigation = navigationController()) navigation->popViewController(true);
}
