/*
 * Runs the start page of resume search: it stacks four panels in a scroll view, requests the quota
 * and the located city, and opens further screens on the host's navigation stack. Searches from
 * the search button and from recent entries meet in search(), which stores the text, sets up the
 * search screen and pushes it. The page's own cityId and cityName are separate from the copies in
 * IMMemMgr, which take each located or chosen city. The history panel changes height, so
 * refreshViewFrame has to follow whenever its first entry may have appeared.
 */
#include "resumes/search/home/JobMainSearchViewController.h"

#include "resumes/search/home/JobMainSearchAboveView.h"
#include "resumes/search/home/JobMainSearchBottomView.h"
#include "resumes/search/home/JobMainSearchHistoryView.h"
#include "resumes/search/home/JobMainSearchMiddleView.h"
#include "resumes/search/home/JobSearchHistoryManager.h"
#include "resumes/search/JobRemainsModel.h"
#include "resumes/search/JobSearchViewController.h"
#include "resumes/search/JobSearchResumeProxy.h"

#include "net/report/JobReport.h"
#include "foundation/Value.h"
#include "storage/memory/IMMemMgr.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/Window.h"
#include "widgets/IMUIUtility.h"

#include <algorithm>

JobMainSearchViewController::~JobMainSearchViewController() {
    // The location object is shared and may outlive the page; with its delegate cleared it has no
    // page left to answer.
    if (getCityInfoToolObj) getCityInfoToolObj->delegate.reset();
}

std::shared_ptr<JobMainSearchViewController> JobMainSearchViewController::self() {
    // shared_from_this needs a living shared_ptr owner, so this must not be called from the
    // constructor or the destructor.
    return std::static_pointer_cast<JobMainSearchViewController>(shared_from_this());
}

void JobMainSearchViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    setTitle("简历搜索");
    JobReport::jobPUReportWithDictionary("tjob_jlss_jianlssy_show", fd::Value());
    view()->setBackgroundColor(ui::Color::whiteColor());
    // Comes before the requests because their answers write into the panels, and remainsAnswered
    // uses aboveView without a check.
    buildPage();
    remainsProxy = JobSearchResumeProxy::create();
    std::weak_ptr<JobMainSearchViewController> weak = self();
    remainsProxy->obtainRemains([weak](std::optional<std::vector<std::shared_ptr<JobRemainsModel>>> list, bool success) {
        if (auto home = weak.lock()) home->remainsAnswered(list, success);
    });
    getCityInfoToolObj = JobObtainGPSCityInfoObject::init(self());
}

void JobMainSearchViewController::buildPage() {
    const auto screen = ui::Screen::main().bounds();
    const double width = screen.width();
    mainScrollView = ui::make<ui::ScrollView>(ui::Rect(0, 0, width, screen.height() - 109));
    mainScrollView->setBackgroundColor(ui::Color::clear());
    view()->addSubview(mainScrollView);

    aboveView = JobMainSearchAboveView::initWithFrame(ui::Rect(0, 0, width, 40));
    // These zeros stand until the quota arrives and remain if it fails.
    aboveView->reSetPointShowTextPointTextLeftMoneyShowTextLeftMoneyText("赠送简历点数：", "0", "剩余推广金额：", "0元");
    middleView = JobMainSearchMiddleView::initWithFrame(ui::Rect(0, 41, width, 132));
    historyView = JobMainSearchHistoryView::initWithFrame(ui::Rect(0, 174, width, 0));
    bottomView = JobMainSearchBottomView::initWithFrame(ui::Rect(0, 174, width, 0));
    for (const std::shared_ptr<ui::View>& part :
         std::initializer_list<std::shared_ptr<ui::View>>{aboveView, middleView, historyView, bottomView})
        mainScrollView->addSubview(part);

    auto home = self();
    aboveView->setParentViewCtr(home);
    historyView->setParentViewCtr(home);
    bottomView->setParentViewCtr(home);
    middleView->setMainSearchViewCtr(home);
    historyView->setMainSearchViewCtr(home);
    bottomView->setMainSearchViewCtr(home);
    // The history and bottom panels were made 0 high; this gives them their real heights, which
    // needs all four panels in place.
    refreshViewFrame();
}

void JobMainSearchViewController::remainsAnswered(
    const std::optional<std::vector<std::shared_ptr<JobRemainsModel>>>& list, bool success) {
    // Only the first entry is used, and a null one counts as a failure. With bFreeLogin set, the
    // failure shows no hint.
    if (!success || !list || list->empty() || !list->front()) {
        if (!IMMemMgr::sharedInstance().bFreeLogin) IMUIUtility::showFailedHintCompletionBlock(kQuotaFailedHint, nullptr);
        return;
    }
    const auto& remains = *list->front();
    const std::string points = std::to_string(remains.freeresume.value_or(0));
    const std::string second = remains.balanceremain.value_or("") + "元";
    // Resume points win over money. With 20 left, the second pair becomes "可用简历点数：" and "20"; with
    // 0 or none, only values are passed under buildPage's captions, such as "12元" for a balance of
    // "12".
    if (remains.resumeremain.value_or(0) > 0) {
        aboveView->reSetPointShowTextPointTextLeftMoneyShowTextLeftMoneyText("赠送简历点数：", points, "可用简历点数：",
                                                                          std::to_string(*remains.resumeremain));
        return;
    }
    aboveView->setPointTextLeftMoneyText(points, second);
}

void JobMainSearchViewController::refreshViewFrame() {
    if (!mainScrollView) return;
    // The page is the screen less 109 points high, but never taller than what the host shows of it.
    const auto screen = ui::Screen::main().bounds();
    // A height of 0 is treated as not known. On a 667-point screen that gives 558, while a shown
    // height of 500 gives 500.
    const double shown = view()->bounds().height();
    mainScrollView->setFrame(ui::Rect(0, 0, screen.width(),
                                      shown > 0 ? std::min(screen.height() - 109, shown) : screen.height() - 109));
    const double width = mainScrollView->bounds().width();
    // Each panel hangs from the one above. The middle one ends at 173, so history starts at 174
    // and the bottom panel at 249 below a 75-point history, or at 174 when there is none.
    const double historyTop = middleView->frame().maxY() + 1;
    historyView->setFrame(ui::Rect(0, historyTop, width, historyView->searchHeight()));
    bottomView->setFrame(ui::Rect(0, historyView->frame().maxY(), width, bottomView->bottomHeight()));
    mainScrollView->setContentSize(ui::Size{width, bottomView->frame().maxY() + 11});
}

void JobMainSearchViewController::clickSearchWithString(const std::string& text) { search(text, false); }

// The history panel has already reported the tap, so search() sends no report for it.
void JobMainSearchViewController::clickHistorySearchWithString(const std::string& text) { search(text, true); }

void JobMainSearchViewController::search(const std::string& text, bool fromHistory) {
    const bool usable = JobSearchHistoryManager::isUsableText(text);
    if (!fromHistory) JobReport::jobPUReportWithDictionary("tjob_jlss_remjl_click", fd::Value{{"type", text}});
    if (usable) {
        historyView->insertSearchText(text);
        // A tapped entry only moves to the front, so the height stays the same. A typed text may
        // be the first one and open the panel from 0 to 75.
        if (!fromHistory) refreshViewFrame();
    }
    cancelSearch();
    auto screen = JobSearchViewController::init();
    std::weak_ptr<JobMainSearchViewController> weak = self();
    screen->jobMainSearchVC = weak;
    // Lets the search screen add keywords to this page's history; the weak pointer makes it do
    // nothing once the page is gone.
    screen->insertSearchHistory = [weak](const std::string& keyword) {
        auto home = weak.lock();
        if (!home || !home->historyView) return;
        home->historyView->insertSearchText(keyword);
        home->refreshViewFrame();
    };
    screen->hidesBottomBarWhenPushed = true;
    // Id and name are checked separately, and each falls back to its own default.
    screen->cityId = JobSearchHistoryManager::isUsableText(cityId) ? cityId : kDefaultCityId;
    screen->cityName = JobSearchHistoryManager::isUsableText(cityName) ? cityName : kDefaultCityName;
    screen->keyWord = usable ? text : "";
    // Written even when empty, so an earlier keyword does not linger in the shared state.
    IMMemMgr::sharedInstance().searchKeyword = screen->keyWord;
    auto host = currentViewController.lock();
    if (auto* stack = host ? host->navigationController() : nullptr) stack->pushViewController(screen, true);
}

void JobMainSearchViewController::switchToZoonList() {
    auto host = currentViewController.lock();
    auto* stack = host ? host->navigationController() : nullptr;
    if (!stack) return;
    auto chooser = std::make_shared<IMPubChooseCityViewController>();
    chooser->locatedCityName = IMMemMgr::sharedInstance().locatedCity.value_or("");
    // The choice comes back through selectCityWithIdCityName.
    chooser->delegate = self();
    chooser->hidesBottomBarWhenPushed = true;
    stack->pushViewController(chooser, true);
}

void JobMainSearchViewController::cancelSearch() {
    if (!isViewLoaded()) return;
    // The window is preferred because the field being edited may lie outside this page's own view.
    if (auto* window = view()->window()) window->endEditing(true);
    else view()->endEditing(true);
}

// Takes the name first and the id second, the reverse of selectCityWithIdCityName. The shared
// copies are overwritten even when the page keeps its city. A usable located city fills cityId
// too, so a second located answer no longer changes the page.
void JobMainSearchViewController::obtainGPSCityInfoWithCityNameCityId(const std::string& name, const std::string& id) {
    auto& state = IMMemMgr::sharedInstance();
    state.cityId = id;
    state.cityName = name;
    // A city chosen here before the answer stays; else the page searches where its button says.
    if (JobSearchHistoryManager::isUsableText(cityId)) return;
    // One unusable half rejects both, so id and name stay a pair.
    if (JobSearchHistoryManager::isUsableText(id) && JobSearchHistoryManager::isUsableText(name)) {
        cityId = id;
        cityName = name;
    }
    if (middleView) middleView->setTitleForZoonBtn(name);
}

void JobMainSearchViewController::obtainGPSCityInfoError() {
    if (middleView) middleView->stopIndicatorViewRun();
}

// Replaces whatever city the page had, and a usable id then makes later located answers return
// early. Setting the title also ends a spinner still waiting for the location.
void JobMainSearchViewController::selectCityWithIdCityName(const std::string& id, const std::string& name) {
    cityId = id;
    cityName = name;
    auto& state = IMMemMgr::sharedInstance();
    state.cityId = id;
    state.cityName = name;
    if (middleView) middleView->setTitleForZoonBtn(name);
}
