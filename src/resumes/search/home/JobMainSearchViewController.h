#pragma once

#include "resumes/search/JobObtainGPSCityInfoObject.h"
#include "resumes/search/JobSearchCustomBlackView.h"
#include "posting/screens/IMPubChooseCityViewController.h"
#include "widgets/IMBaseViewController.h"

#include <memory>
#include <optional>
#include <vector>
#include <string>

namespace ui {
class ScrollView;
}
class JobMainSearchAboveView;
class JobMainSearchMiddleView;
class JobMainSearchHistoryView;
class JobMainSearchBottomView;
class JobRemainsModel;
class JobSearchResumeProxy;

// The starting page of resume search: the quota, the search box with the city, the recent
// searches and the hot words. Not pushed by itself: a host screen shows its view and pushes
// what it opens (`currentViewController`).
class JobMainSearchViewController : public IMBaseViewController,
                                    public ObtainGPSCityInfoDelegate,
                                    public IMPubChooseCityDelegate,
                                    public JobSearchCancelling {
public:
    static constexpr const char* kQuotaFailedHint = "获取点数余额失败";
    static constexpr const char* kDefaultCityId = "1";
    static constexpr const char* kDefaultCityName = "北京";

    ~JobMainSearchViewController() override;
    std::string typeName() const override { return "JobMainSearchViewController"; }

    std::weak_ptr<IMBaseViewController> currentViewController;
    void setCurrentViewController(std::weak_ptr<IMBaseViewController> host) { currentViewController = std::move(host); }

    std::shared_ptr<ui::ScrollView> mainScrollView;
    std::shared_ptr<JobMainSearchAboveView> aboveView;
    std::shared_ptr<JobMainSearchMiddleView> middleView;
    std::shared_ptr<JobMainSearchHistoryView> historyView;
    std::shared_ptr<JobMainSearchBottomView> bottomView;
    // The city the page searches in, as its button shows it: the located city, or the one chosen
    // here (which a later located city does not replace); empty until either.
    std::string cityId, cityName;
    std::shared_ptr<JobObtainGPSCityInfoObject> getCityInfoToolObj;
    std::shared_ptr<JobSearchResumeProxy> remainsProxy;

    void viewDidLoad() override;

    // Opens the search screen with the page's city ("1", "北京" until one is located or chosen) and the
    // text as keyword when it is usable (else ""), keeping a usable text as a recent search.
    void clickSearchWithString(const std::string& text);
    void clickHistorySearchWithString(const std::string& text);
    void switchToZoonList();
    // Closes the keyboard.
    void cancelSearch() override;
    void refreshViewFrame();

    void obtainGPSCityInfoWithCityNameCityId(const std::string& name, const std::string& id) override;
    void obtainGPSCityInfoError() override;
    void selectCityWithIdCityName(const std::string& id, const std::string& name) override;

private:
    void buildPage();
    void remainsAnswered(const std::optional<std::vector<std::shared_ptr<JobRemainsModel>>>& list, bool success);
    void search(const std::string& text, bool fromHistory);
    std::shared_ptr<JobMainSearchViewController> self();
};
