/*
 * Runs the resume search screen: it holds the search conditions, requests pages, merges the
 * replies into one list and answers the table. User actions update the condition fields,
 * reSetRequestResumeListParam decides whether a new search begins, and obtainResumeList sends
 * whatever the fields then hold. Each request carries its page and search number, which
 * searchReply uses to drop outdated replies and to place the rows. The table callbacks compare the
 * table with mainTabView first and pass calls from another table to the panel methods. City and
 * keyword are shared with other screens through IMMemMgr.
 */
#include "resumes/search/JobSearchViewController.h"

#include "base/ValueReading.h"
#include "net/report/JobReport.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/IMTextFieldAdditions.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Value.h"
#include "resumes/JobResumeDetailViewController.h"
#include "resumes/search/JobSearchFreshness.h"
#include "resumes/search/JobSearchListEmptyView.h"
#include "resumes/search/JobSearchResumeProxy.h"
#include "hub/support/JobLoginGate.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/models/JobResumeModel.h"
#include "ui/Application.h"
#include "ui/Keyboard.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/Window.h"
#include "widgets/IMUIUtility.h"
#include "hub/support/RecruitingBasics.h"

#include <algorithm>

namespace {

int64_t idOf(const std::string& text) { return ValueReading::longLongValue(fd::Value(text)); }

constexpr const char* kLaterPageFailedText = "加载失败，请稍后重试";

// The title's white box: the navigation bar may narrow it, and the field follows.
class SearchTitleBox : public ui::View {
public:
    using ui::View::View;
    void layoutSubviews() override {
        for (const auto& child : subviews()) child->setFrame(bounds());
    }
};

}  // namespace

JobSearchViewController::JobSearchViewController() = default;
JobSearchViewController::~JobSearchViewController() = default;

std::weak_ptr<JobSearchViewController> JobSearchViewController::weakSelf() {
    return std::static_pointer_cast<JobSearchViewController>(shared_from_this());
}

// Subtracted from the screen height wherever a view must end at the screen's bottom or at the
// keyboard, because frames here start below the navigation bar.
double JobSearchViewController::navigationBarHeight() { return 64; }

// Fills the conditions before the view exists. The city chosen on a search page wins over the
// general one, and when none was chosen yet the city used here is written back as that choice. Id
// and name are checked separately, each with its own fallback.
std::shared_ptr<JobSearchViewController> JobSearchViewController::init() {
    auto screen = std::make_shared<JobSearchViewController>();
    auto& mem = IMMemMgr::sharedInstance();
    screen->pageSize = 30;
    screen->currentPageNum = 1;
    screen->cityName = recruiting::usable(mem.cityName) ? *mem.cityName : "北京";
    screen->cityId = recruiting::usable(mem.cityId) ? *mem.cityId : "1";
    if (mem.searchPageSelectedCityId != 0) screen->cityId = std::to_string(mem.searchPageSelectedCityId);
    else mem.searchPageSelectedCityId = idOf(screen->cityId);
    if (recruiting::usable(mem.searchPageSelectedCityName)) screen->cityName = *mem.searchPageSelectedCityName;
    else mem.searchPageSelectedCityName = screen->cityName;
    screen->keyWord = mem.searchKeyword.value_or("");
    // A throwaway cell supplies the height once, so heightForRowAtIndexPath can answer without
    // building cells.
    screen->rowHeight = JobSearchTableViewCell::initWithReuseIdentifier(kCellIdentifier)->cellHeight;
    screen->initArrAndDic();
    return screen;
}

// Needs the screen to be owned by a shared_ptr already, since shared_from_this is used at once.
// The callbacks registered here capture only a weak pointer, because the screen itself stores the
// observer tokens and the field.
void JobSearchViewController::viewDidLoad() {
    IMBasePullToRefreshViewController::viewDidLoad();
    auto self = std::static_pointer_cast<JobSearchViewController>(shared_from_this());
    auto weak = weakSelf();
    searchProxy = JobSearchResumeProxy::create();
    auto& center = fd::NotificationCenter::defaultCenter();
    observers_.push_back(center.observe(kRefreshNotification, nullptr, [weak](const fd::Notification&) {
        if (auto screen = weak.lock()) screen->refreshSearchList();
    }));
    JobReport::jobPUReportWithDictionary("tjob_jlmy_jianllby_show", fd::Value());
    auto& mem = IMMemMgr::sharedInstance();
    // Read again because the stored keyword may have changed between init and the loading of the
    // view. A stored empty text also replaces the field's value.
    if (mem.searchKeyword) keyWord = *mem.searchKeyword;

    // The search field in a white rounded box as the title.
    const double width = ui::Screen::main().bounds().width();
    auto box = ui::make<SearchTitleBox>(ui::Rect(0, 8, width - 110, 28));
    box->setBackgroundColor(ui::Color::whiteColor());
    box->layer().setCornerRadius(14);
    box->layer().setBorderWidth(0.5);
    box->layer().setBorderColor(ColorAdditions::imSepLineColor());
    auto field = IMTextFieldAdditions::imNoneBorderSearchView(self);
    field->setFrame(box->bounds());
    field->setPlaceholder("请输入职位名称");
    field->setReturnKeyType(ui::ReturnKeyType::Search);
    field->setClearButtonMode(ui::TextFieldViewMode::Always);
    if (!keyWord.empty()) field->setText(keyWord);
    field->addTarget(
        this, [weak](ui::Control& control) {
            if (auto screen = weak.lock()) screen->tfValueChange(static_cast<ui::TextField&>(control));
        },
        ui::EditingChanged);
    box->addSubview(field);
    // searchTf is a weak pointer; the box, which has just taken the field as a subview, keeps it
    // alive.
    searchTf = field;
    navigationItem().setTitleView(box);
    initNavigationRightTextButtonActionTarget("搜索", &JobSearchViewController::clickSearch, self);

    initPullDownMenu();
    // On a screen 667 high this leaves 667 - 64 - 40.5 = 562.5, so the table ends at the bottom
    // edge. It starts half a point below the filter bar.
    const double height = ui::Screen::main().bounds().height() - navigationBarHeight() - 40.5;
    mainTabView = ui::make<ui::TableView>(ui::Rect(0, 40.5, width, height), ui::TableViewStyle::Plain);
    mainTabView->separatorStyle = ui::TableViewSeparatorStyle::None;
    mainTabView->showsVerticalScrollIndicator = false;
    mainTabView->showsHorizontalScrollIndicator = false;
    mainTabView->dataSource = self;
    mainTabView->setDelegate(self);
    view()->addSubview(mainTabView);

    initAgeListDownMenu();
    initCityZoonListDownMenu();
    initExperListDownMenu();

    observers_.push_back(center.observe(ui::Keyboard::kWillShowNotification, nullptr, [weak](const fd::Notification& n) {
        if (auto screen = weak.lock()) screen->keyboardWillShow(n.userInfo);
    }));
    observers_.push_back(center.observe(ui::Keyboard::kWillHideNotification, nullptr, [weak](const fd::Notification&) {
        if (auto screen = weak.lock()) screen->removeKeyboardBg();
    }));
    prepareInvitations();
}

void JobSearchViewController::viewWillAppear(bool animated) {
    IMBasePullToRefreshViewController::viewWillAppear(animated);
    // A cover left from earlier typing would otherwise still lie over the list on return.
    removeKeyboardBg();
    invitationsWillAppear();
}

// An unusable argument leaves its field as it was, so this method cannot clear a filter; that
// takes a direct write to the field. Callers that pass the fields back unchanged use it only for
// the page and search number.
void JobSearchViewController::reSetRequestResumeListParam(const std::optional<std::string>& keyword,
                                                          const std::optional<std::string>& city,
                                                          const std::optional<std::string>& age,
                                                          const std::optional<std::string>& exper,
                                                          const std::optional<std::string>& zoon,
                                                          bool reSetSearchContidition) {
    if (recruiting::usable(keyword)) keyWord = *keyword;
    if (recruiting::usable(city)) cityId = *city;
    if (recruiting::usable(age)) ageId = age;
    if (recruiting::usable(exper)) experId = exper;
    if (recruiting::usable(zoon)) countryZoonId = zoon;
    if (reSetSearchContidition) {
        currentPageNum = 1;
        // Outdates the requests still under way. If page 3 of search 4 is pending, the next
        // request goes out as page 1 of search 5, and the late reply still marked 4 is dropped.
        ++searchSerial_;
    }
    searchContidionChanged = reSetSearchContidition;
}

// Sends the current fields as they are, so conditions and page must be set before the call. The
// loading hint shown here is taken down by searchReply.
void JobSearchViewController::obtainResumeList() {
    IMUIUtility::showLoading("加载中...");
    const int64_t zoon = countryZoonId ? idOf(*countryZoonId) : 0;
    // A chosen area replaces the city in the request. With no area, or area 0, the city id is sent
    // instead.
    const int64_t local = zoon != 0 ? zoon : idOf(cityId);
    const int64_t age = recruiting::usable(ageId) ? idOf(*ageId) : 0;
    // No chosen experience is sent as -1, whereas no chosen age is sent as 0.
    const int64_t exper = recruiting::usable(experId) ? idOf(*experId) : -1;
    const std::string keyword = recruiting::usable(keyWord) ? keyWord : "";
    // Taken at sending time, because the page and the search number may both have moved on when
    // the reply arrives.
    const SearchRequest asked = currentRequest();
    auto weak = weakSelf();
    searchProxy->obtainResumeListWithUidPageNumAgeCateIdCityZoonIdExperIdKeyWordPageSize(
        IMMemMgr::sharedInstance().uid_64(), currentPageNum, age, 0, local, exper, keyword, pageSize,
        [weak, asked](std::optional<std::vector<std::shared_ptr<JobResumeModel>>> list, bool success) {
            if (auto screen = weak.lock()) screen->searchReply(std::move(list), success, asked);
        });
}

void JobSearchViewController::searchReply(std::optional<std::vector<std::shared_ptr<JobResumeModel>>> list,
                                          bool success, const SearchRequest& asked) {
    // A newer search (filter, city, keyword, refresh) replaced this one; its own replies follow.
    if (asked.search != searchSerial_) return;
    const bool firstPage = asked.page <= 1;
    if (success && list && !list->empty()) {
        // Undoes showEmptyView, which also switched scrolling off.
        if (emptyView) {
            emptyView->removeFromSuperview();
            emptyView.reset();
        }
        mainTabView->setScrollEnabled(true);
        // The number of rows that belong before this page: page 3 at 30 a page gives 60. If page 3
        // was already loaded and the list holds 75 rows, it is cut to 60 before the new rows go
        // in, so a repeated page does not appear twice.
        const size_t before = firstPage ? 0 : size_t(asked.page - 1) * size_t(std::max<int64_t>(pageSize, 0));
        if (resumeModelArray.size() > before) resumeModelArray.resize(before);
        resumeModelArray.insert(resumeModelArray.end(), list->begin(), list->end());
        mainTabView->reloadData();
        // A new search shows its first rows, wherever the last one was scrolled to.
        if (firstPage) mainTabView->setContentOffset(ui::Point(0, -mainTabView->contentInset().top));
        doneMoreLoadingTableViewData(*mainTabView);
        // Takes the size of this page, not of the whole list, since only a short page tells that
        // no more follow.
        checkFootVisible(int64_t(list->size()), asked.page);
        IMUIUtility::hideLoading();
        return;
    }
    // An empty result and a failure look the same on the first page. The rows of the previous
    // search stay in the array, covered by the empty view.
    if (firstPage) {
        showEmptyView();
        IMUIUtility::hideLoading();
        return;
    }
    // A later page keeps the rows shown: paging ends when it is empty, and may be retried when it failed.
    doneMoreLoadingTableViewData(*mainTabView);
    // After a failure the footer stays and currentPageNum has not moved, so the next pull asks for
    // the same page again.
    if (success) removeMoreLoadFooterView(*mainTabView);
    IMUIUtility::hideLoading();
    if (!success) IMUIUtility::showFailedHintCompletionBlock(kLaterPageFailedText, nullptr);
}

void JobSearchViewController::showEmptyView() {
    // Two empty searches in a row would otherwise stack two views, and only the last could be
    // removed later.
    if (emptyView) emptyView->removeFromSuperview();
    mainTabView->setScrollEnabled(false);
    emptyView = JobSearchListEmptyView::initWithFrame(mainTabView->frame());
    view()->addSubview(emptyView);
}

// Starts the same conditions over from page 1, also when the refresh notification arrives.
void JobSearchViewController::refreshSearchList() {
    reSetRequestResumeListParam(keyWord, cityId, ageId, experId, countryZoonId, true);
    obtainResumeList();
}

// With 30 a page, 30 rows on page 2 make page 3 the next and show the footer, while 12 rows remove
// it. When the total is an exact multiple of the page size, one more request is made and its empty
// reply ends the paging.
void JobSearchViewController::checkFootVisible(int64_t count, int64_t page) {
    if (count < pageSize) {
        removeMoreLoadFooterView(*mainTabView);
        return;
    }
    currentPageNum = page + 1;
    setMoreLoadTableFooter(*mainTabView);
}

void JobSearchViewController::hyloRefreshTableFooterDidTriggerRefresh(HyloRefreshTableFooterView& footer) {
    IMBasePullToRefreshViewController::hyloRefreshTableFooterDidTriggerRefresh(footer);
    // The false flag keeps the page and search number. checkFootVisible has already set
    // currentPageNum to the page wanted now.
    reSetRequestResumeListParam(keyWord, cityId, ageId, experId, countryZoonId, false);
    obtainResumeList();
}

void JobSearchViewController::clickSearch() {
    // Typing ends first, even when the keyword is then refused.
    cancelSearch();
    if (!recruiting::usable(keyWord)) {
        IMUIUtility::showFailedHintCompletionBlock("搜索关键词不能为空!", nullptr);
        return;
    }
    // The callback is optional; a screen opened without it searches but records no history.
    if (insertSearchHistory) insertSearchHistory(keyWord);
    IMMemMgr::sharedInstance().searchKeyword = keyWord;
    reSetRequestResumeListParam(keyWord, cityId, ageId, experId, countryZoonId, true);
    obtainResumeList();
}

// Keeps keyWord in step with every edit, as clickSearch reads that field and not the text field.
void JobSearchViewController::tfValueChange(ui::TextField& field) { keyWord = field.text(); }

bool JobSearchViewController::textFieldShouldReturn(ui::TextField&) {
    clickSearch();
    return true;
}

void JobSearchViewController::cancelSearch() {
    if (auto* window = ui::Application::shared().keyWindow()) window->endEditing(true);
}

// Leaves the search altogether: from the top of the stack down it looks for the search home and
// returns to the screen below it. With A, home and results stacked, it goes to A. If the home is
// missing or is the root, the base class handles the step back.
void JobSearchViewController::backAction() {
    auto* navigation = navigationController();
    if (navigation) {
        const auto stack = navigation->viewControllers();
        for (size_t i = stack.size(); i-- > 0;) {
            if (stack[i]->typeName() != "JobMainSearchViewController") continue;
            if (i > 0) {
                navigation->popToViewController(stack[i - 1].get(), true);
                return;
            }
            break;
        }
    }
    IMBasePullToRefreshViewController::backAction();
}

void JobSearchViewController::keyboardWillShow(const fd::Value& userInfo) {
    // An open filter menu would share the area that the cover is about to take. Menus not built
    // yet are skipped.
    for (const auto& menu : {searchZoonFilterMenu, searchAgeFilterMenu, searchExperFilterMenu})
        if (menu) menu->rollbackPullDownMenu();
    // The notification can come again while the keyboard is up, for example when its height
    // changes, so the old cover goes before a new one is made.
    removeKeyboardBg();
    const auto frame = ui::Keyboard::rectFromUserInfo(userInfo, ui::Keyboard::kFrameEndKey);
    const double keyboard = frame ? frame->height() : 216;
    const ui::Rect screen = ui::Screen::main().bounds();
    // The cover fills the space between filter bar and keyboard: 667 - 64 - 216 - 40 = 347 with
    // the fallback keyboard height on a screen 667 high.
    keyboardBgView = JobSearchCustomBlackView::initWithFrame(
        ui::Rect(0, kFilterHeight, screen.width(), screen.height() - navigationBarHeight() - keyboard - kFilterHeight));
    keyboardBgView->setParentViewCtr(std::static_pointer_cast<JobSearchViewController>(shared_from_this()));
    view()->addSubview(keyboardBgView);
}

void JobSearchViewController::removeKeyboardBg() {
    // The pointer is kept after removal, so the superview check is what makes repeated calls
    // harmless.
    if (keyboardBgView && keyboardBgView->superview()) keyboardBgView->removeFromSuperview();
}

int JobSearchViewController::numberOfRowsInSection(ui::TableView& table, int) {
    if (&table != mainTabView.get()) return panelNumberOfRows(table);
    return int(resumeModelArray.size());
}

std::optional<double> JobSearchViewController::heightForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    if (&table != mainTabView.get()) return panelHeightForRow(table, path);
    return rowHeight;
}

std::shared_ptr<ui::TableViewCell> JobSearchViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                  ui::IndexPath path) {
    if (&table != mainTabView.get()) return panelCellForRow(table, path);
    // A cell is reused only for its own row number.
    const std::string identifier = std::string(kCellIdentifier) + std::to_string(path.row);
    auto cell = std::dynamic_pointer_cast<JobSearchTableViewCell>(table.dequeueReusableCellWithIdentifier(identifier));
    if (!cell) {
        cell = JobSearchTableViewCell::initWithReuseIdentifier(identifier);
        // Set only at creation; a reused cell still has it.
        cell->delegate = std::static_pointer_cast<JobSearchViewController>(shared_from_this());
    }
    // Stored even when the row has no record, so the button reports the right row in either case.
    cell->setIndexPath(path);
    if (path.row >= 0 && size_t(path.row) < resumeModelArray.size())
        cell->initDataIndexPath(resumeModelArray[size_t(path.row)], path);
    return cell;
}

void JobSearchViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    if (&table != mainTabView.get()) return panelDidSelectRow(table, path);
    // Done before the login check, so the highlight also goes when a guest is stopped there.
    table.deselectRowAtIndexPath(path, true);
    if (JobLoginGate::needLogin(true)) return;
    if (path.row < 0 || size_t(path.row) >= resumeModelArray.size()) return;
    const auto& resume = resumeModelArray[size_t(path.row)];
    // The freshness type is optional, and the click is reported with or without it.
    if (auto type = JobSearchFreshness::type(*resume))
        JobReport::jobPUReportWithDictionary("tjob_jllb_jianllbjldj_click", fd::Value{{"type", *type}});
    else
        JobReport::jobPUReportWithDictionary("tjob_jllb_jianllbjldj_click", fd::Value());
    openResumeDetail(resume);
}

void JobSearchViewController::openResumeDetail(const std::shared_ptr<JobResumeModel>& resume) {
    auto detail = JobResumeDetailViewController::initViewControllerWithType(resume, 1);
    detail->setReportFromType(110);
    detail->hidesBottomBarWhenPushed = true;
    if (auto* navigation = navigationController()) navigation->pushViewController(detail, true);
    // The list shares this object, so the mark reaches the row on the reload below, and
    // initDataIndexPath then picks the colour of a read name.
    resume->isread = 1;
    mainTabView->reloadData();
}
