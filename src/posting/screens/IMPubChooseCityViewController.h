/*
 * Declares a city picker and the interface that receives the picked city. The screen acts as its
 * own table data source and delegate, and also implements the callback of the located-city bar, so
 * list rows and the bar lead into the same object. The receiver, the located city and the pop
 * behaviour are plain public fields that an opener can set after construction.
 */
#pragma once

#include "posting/places/IMPubCityList.h"
#include "posting/screens/IMLocateCityView.h"
#include "ui/TableView.h"
#include "widgets/IMBaseViewController.h"

#include <functional>

class IMPubChooseCityDelegate {
public:
    virtual ~IMPubChooseCityDelegate() = default;
    // The empty body makes overriding optional; the casts to void only keep the unused parameters
    // from raising warnings.
    virtual void selectCityWithIdCityName(const std::string& cityId, const std::string& cityName) {
        (void)cityId, (void)cityName;
    }
};

// All cities of the service by pinyin letter, with a letter index, under the located-city bar.
class IMPubChooseCityViewController : public IMBaseViewController,
                                      public IMLocateCityViewDelegate,
                                      public ui::TableViewDataSource,
                                      public ui::TableViewDelegate {
public:
    std::string typeName() const override { return "IMPubChooseCityViewController"; }

    // Weak, so the picker does not keep its opener alive; lock it before use and expect null once
    // the opener is gone.
    std::weak_ptr<IMPubChooseCityDelegate> delegate;
    // IMPubChooseWorkPlaceViewController fills this from the shared user state before it builds
    // the pop-up, with an empty string while no city is known.
    std::string locatedCityName;
    std::string locatedCityId;
    bool noAutoPop = false;

    std::shared_ptr<IMLocateCityView> locateView;
    std::shared_ptr<ui::TableView> tableView;
    std::shared_ptr<ui::View> indexView;
    std::shared_ptr<IMPubCityList> cityList = std::make_shared<IMPubCityList>();

    void viewDidLoad() override;
    void passCityIdCityName(const std::string& cityId, const std::string& cityName);
    // The name comes first and the id second, the reverse of passCityIdCityName; both are strings,
    // so the compiler accepts a swapped call.
    void chooseLocatedCityCityId(const std::string& cityName, const std::string& cityId) override;

    int numberOfSectionsInTableView(ui::TableView&) override;
    int numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForHeaderInSection(ui::TableView&, int) override { return 20; }
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView&, int section) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

    // The index letter tapped: the list scrolls to its section.
    void sectionForSectionIndexTitle(size_t index);

private:
    void close();
    void buildIndex();
};
