#pragma once

#include "posting/screens/IMLocateCityView.h"
#include "positions/cities/JobCityHandleObject.h"
#include "ui/TableView.h"
#include "widgets/IMBaseViewController.h"

#include <memory>
#include <string>
#include <vector>

class JobSearchResumeProxy;

class CitySelectProDelegate {
public:
    virtual ~CitySelectProDelegate() = default;
    virtual void selectCityWithIdCityName(const std::string& cityId, const std::string& cityName) {
        (void)cityId, (void)cityName;
    }
};

// "选择城市": every city of the service under the letters A to Z (empty letters included),
// a letter index on the right and the located-city bar on top. A chosen city with a usable id
// goes to the delegate; the chooser pops either way.
class JobCityListViewCtr : public IMBaseViewController,
                           public ui::TableViewDataSource,
                           public ui::TableViewDelegate,
                           public IMLocateCityViewDelegate {
public:
    static constexpr const char* kFailText = "获取城市列表失败";

    std::string typeName() const override { return "JobCityListViewCtr"; }

    std::weak_ptr<CitySelectProDelegate> delegate;
    std::shared_ptr<JobSearchResumeProxy> cityProxy;
    JobCityLetters cityDic;
    JobCityLetters cities;
    std::vector<std::string> keys;
    std::shared_ptr<ui::TableView> tableView;
    std::shared_ptr<IMLocateCityView> locateView;
    std::shared_ptr<ui::View> indexView;

    void viewDidLoad() override;
    // Tells the delegate when the id is usable.
    void passCityIdCityName(const std::string& cityId, const std::string& cityName);
    void chooseLocatedCityCityId(const std::string& cityName, const std::string& cityId) override;
    void receiveCities(const std::optional<std::vector<JobCityLetters>>& list, bool success);
    // The index letter tapped: the list scrolls to its section when it has cities.
    void sectionForSectionIndexTitle(size_t index);

    int numberOfSectionsInTableView(ui::TableView&) override { return static_cast<int>(keys.size()); }
    int numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForHeaderInSection(ui::TableView&, int) override { return 20; }
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView&, int section) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

private:
    void addAboveView();
    void addTableView();
    void initCityData();
    void buildIndex();
    const std::vector<JobCityZoonEntry>* bucketAt(int section) const;
    void close();
};
