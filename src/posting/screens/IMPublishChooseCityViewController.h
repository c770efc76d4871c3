/*
 * Declares the screen that sits between a city list and a posting processor: it owns both and acts
 * as the list's delegate. Create it through the factory, which sets the model and processor before
 * the view loads.
 */
#pragma once

#include "posting/places/IMPublishCityModel.h"
#include "posting/screens/IMPubChooseCityViewController.h"
#include "posting/templates/IMPublishBaseProcessor.h"
#include "widgets/IMBaseViewController.h"

#include <any>

// Template posting's city step: the city list, whose choice goes to the processor.
class IMPublishChooseCityViewController : public IMBaseViewController, public IMPubChooseCityDelegate {
public:
    static std::shared_ptr<IMPublishChooseCityViewController> initWithCityDataAndExtData(
        const std::shared_ptr<IMPubLishChooseCityModel>& model, std::any extData);

    std::string typeName() const override { return "IMPublishChooseCityViewController"; }

    // Null when the model is absent or names no delegate; check before use.
    std::shared_ptr<IMPublishBaseProcessor> basePublisProcessor;
    std::shared_ptr<IMPubLishChooseCityModel> pubChooseCityModel;
    // Created in startChoosePublishCity(), so null until the view has loaded.
    std::shared_ptr<IMPubChooseCityViewController> cityList;

    void viewDidLoad() override;
    void startChoosePublishCity();
    void selectCityWithIdCityName(const std::string& cityId, const std::string& cityName) override;
};
