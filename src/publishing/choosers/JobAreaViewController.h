#pragma once

#include "net/location/IMPubDictionaryModels.h"
#include "net/location/IMPubPersonalizedProxy.h"
#include "foundation/ObserverToken.h"
#include "foundation/ValueFwd.h"
#include "storage/models/IMPubAddressDataModel.h"
#include "ui/Button.h"
#include "widgets/simplelist/JobSimpleListViewController.h"

#include <memory>
#include <string>
#include <vector>

// The district and business-area chooser of one city (list type 211): districts on the left,
// the chosen district's business areas on the right, the located place on a bar above. The
// delegate gets a `std::shared_ptr<IMPubAddressDataModel>`: the district (`areaId`,
// `areaName`), the business area (`bussId`, `bussName`) and its coordinate, or the located
// place. In a bottom pop-up it shows the pop-up once the districts are in.
// Rows' `userData` holds the area (`std::shared_ptr<IMPubAreaDataModel>`).
class JobAreaViewController : public JobSimpleListViewController {
public:
    static constexpr long kListType = 211;
    static constexpr double kBarHeight = 43;

    // `selected`: the current address; its `areaId` and `bussId` start chosen.
    static std::shared_ptr<JobAreaViewController> initWithDataWithSelectedData(
        const Rows& data, std::shared_ptr<IMPubAddressDataModel> selected);
    JobAreaViewController(const Rows& data, std::shared_ptr<IMPubAddressDataModel> selected);
    std::string typeName() const override { return "JobAreaViewController"; }

    // The city whose districts are listed ("1" when none is set).
    void setCityId(const std::string& id) { cityId = id; }

    // Lets the posting work-place chooser's district row open this chooser.
    static void installForWorkPlace();

    std::string cityId;
    std::shared_ptr<IMPubPersonalizedProxy> personalizedProxy;
    Rows bussinessListData;
    std::shared_ptr<ui::TableView> bussinessListView;
    std::shared_ptr<ui::Button> locatedButton;
    std::shared_ptr<IMPubAddressDataModel> locationAddressModel;
    std::shared_ptr<IMPubAddressDataModel> areaSelectedData;
    bool isNotFirstLoadData = false;
    bool isAreaFlag = false;
    long areaIndex = 0;
    long bussIndex = 0;

    void viewDidLoad() override;
    void initChildren() override;
    // Asks for the areas of `cityId`: the districts first, then business areas.
    void loadData() override;
    void locatedDataUpdate(const std::string& text);
    // The location manager's report.
    void locationManager(const fd::Value& userInfo);
    void locatedButtonClicked();
    void receiveAreas(const std::vector<std::shared_ptr<IMPubAreaDataModel>>& areas, bool success);

    int numberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

private:
    std::shared_ptr<IMPubAddressDataModel> selectedAddress() const;
    void chooseDistrict(long row);
    void chooseBusinessArea(long row);
    void finishWith(const std::shared_ptr<IMPubAddressDataModel>& place);
    fd::ObserverToken locationToken_;
};
