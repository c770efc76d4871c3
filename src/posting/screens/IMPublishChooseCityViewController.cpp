/*
 * Hosts a city list as a child screen and turns the city picked there into a model for the posting
 * processor. The factory stores the city model and looks up the processor by the name in it;
 * loading the view then creates the list and embeds it. The list reports back through
 * selectCityWithIdCityName().
 */
#include "posting/screens/IMPublishChooseCityViewController.h"

#include "foundation/Log.h"

std::shared_ptr<IMPublishChooseCityViewController> IMPublishChooseCityViewController::initWithCityDataAndExtData(
    const std::shared_ptr<IMPubLishChooseCityModel>& model, std::any extData) {
    FD_LOG("%s", "initWithCityData:andExtData:");
    auto screen = std::make_shared<IMPublishChooseCityViewController>();
    screen->pubChooseCityModel = model;
    // Without a model or a delegate name the processor stays null, and the screen still opens.
    if (model && !model->pubDelegateName.empty())
        screen->basePublisProcessor = IMPublishBaseProcessor::processorNamed(model->pubDelegateName, std::move(extData));
    return screen;
}

void IMPublishChooseCityViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    startChoosePublishCity();
}

void IMPublishChooseCityViewController::startChoosePublishCity() {
    FD_LOG("%s", "startChoosePublishCity");
    cityList = std::make_shared<IMPubChooseCityViewController>();
    // With no model the list is shown without a located city being set.
    if (pubChooseCityModel) {
        cityList->locatedCityName = pubChooseCityModel->pubLocationCityname;
        cityList->locatedCityId = pubChooseCityModel->pubLocationCityid;
    }
    // shared_from_this() needs a screen already owned by a shared pointer, which is why this runs
    // from viewDidLoad() and not during construction.
    cityList->delegate = std::static_pointer_cast<IMPublishChooseCityViewController>(shared_from_this());
    cityList->noAutoPop = true;
    addChildViewController(cityList);
    cityList->view()->setFrame(view()->bounds());
    view()->addSubview(cityList->view());
}

void IMPublishChooseCityViewController::selectCityWithIdCityName(const std::string& cityId,
                                                                 const std::string& cityName) {
    FD_LOG("%s", "selectCityWithId:cityName:");
    auto city = std::make_shared<IMPublishCityModel>();
    city->pubCityid = cityId;
    city->pubCityname = cityName;
    // With no processor the choice goes no further than this method.
    if (basePublisProcessor) basePublisProcessor->chooseCityEndChooseData(this, city);
}
