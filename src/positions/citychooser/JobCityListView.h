#pragma once

#include "resumes/search/JobObtainGPSCityInfoObject.h"
#include "ui/Label.h"
#include "ui/View.h"

#include <memory>
#include <string>

class selectGPSCityDelegate {
public:
    virtual ~selectGPSCityDelegate() = default;
    virtual void GPSCityNameCityId(const std::string& cityName, const std::string& cityId) {
        (void)cityName, (void)cityId;
    }
};

// A located-city panel: "定位城市", the located city (tap to take it), "全部城市". It looks the
// device's city up itself when made; until then it offers "北京".
class JobCityListView : public ui::View, public ObtainGPSCityInfoDelegate {
public:
    static constexpr double kStripHeight = 40;

    static std::shared_ptr<JobCityListView> initWithFrame(const ui::Rect& frame);
    using ui::View::View;
    std::string typeName() const override { return "JobCityListView"; }

    std::weak_ptr<selectGPSCityDelegate> delegate;
    std::string GPSCityName, GPSCityId;
    std::shared_ptr<ui::View> headerStrip, cityStrip, footerStrip;
    std::shared_ptr<ui::Label> cityLabel;
    std::shared_ptr<JobObtainGPSCityInfoObject> gpsCityInfo;

    void setUpGPSCityNameCityId(const std::string& cityName, const std::string& cityId);
    // The located-city strip tapped.
    void selectGPSCity();
    void obtainGPSCityInfoWithCityNameCityId(const std::string& cityName, const std::string& cityId) override;

private:
    void addSubviews();
};
