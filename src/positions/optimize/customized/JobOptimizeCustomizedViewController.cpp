/*
 * Runs a screen where the user ticks positions, grouped by kind of optimisation, and hands the
 * ticked ones to the next screen. The shared state is dataSource_, one flat list in which each
 * section is a header, its position rows and, while some are held back, a footer.
 * initCustomizedView() fills it from optimizeGlobalDataModel, which must therefore be set before
 * viewDidLoad() runs. Taps change the selected flags or insert rows and then call reload(), so
 * that the cells read the list again. The optimise button turns the selected position rows into
 * course rows grouped by type.
 */
#include "positions/optimize/customized/JobOptimizeCustomizedViewController.h"

#include "base/ValueReading.h"
#include "positions/optimize/course/JobOptimizeCourseViewController.h"
#include "positions/optimize/customized/JobOptimizeCustomizedView.h"
#include "positions/optimize/customized/JobOptimizeCustomizedViewCells.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "widgets/IMUIUtility.h"
#include "widgets/navigation/IMNavigationController.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr const char* kHeadId = "JobOptimizeCustomizedViewHead";
constexpr const char* kFootId = "JobOptimizeCustomizedViewFoot";
constexpr const char* kCellId = "JobOptimizeCustomizedViewCell";

// The remark with its one "%d" (if any) replaced by n.
std::string withCount(const std::string& format, size_t n) {
    // With n = 3, "以下%d个职位" becomes "以下3个职位". The text is searched, not used as a printf format,
    // so one without "%d" comes back unchanged.
    const auto at = format.find("%d");
    if (at == std::string::npos) return format;
    return format.substr(0, at) + std::to_string(n) + format.substr(at + 2);
}

const JobOptimizePositionList& positionsOf(const JobOptimizeGlobalDataModel& model, const std::string& type) {
    // Static, so that the returned reference stays valid when the model's list pointer is null.
    static const JobOptimizePositionList none;
    const std::shared_ptr<JobOptimizePositionList>* list = &model.dealyPromotionDataArray;
    if (type == JobOptimizeGlobalDataModel::kRefreshType) list = &model.refreshDataArray;
    else if (type == JobOptimizeGlobalDataModel::kVipRefreshType) list = &model.vipRefreshDataArray;
    else if (type == JobOptimizeGlobalDataModel::kPromotionType) list = &model.promotionDataArray;
    return *list ? **list : none;
}

}  // namespace

std::shared_ptr<JobOptimizeCustomizedView> JobOptimizeCustomizedViewController::customizedView() {
    // The unchecked cast holds because loadView() installs a JobOptimizeCustomizedView; a root
    // view of another type would make it undefined behaviour.
    return std::static_pointer_cast<JobOptimizeCustomizedView>(view());
}

void JobOptimizeCustomizedViewController::loadView() {
    auto table = JobOptimizeCustomizedView::initWithFrame(ui::Screen::main().bounds());
    auto self = std::static_pointer_cast<JobOptimizeCustomizedViewController>(shared_from_this());
    table->setDelegate(self);
    table->dataSource = self;
    table->optimizeView()->setDelegate(self);
    table->optimizeView()->setOptimizeDelegate(self);
    setView(table);
}

void JobOptimizeCustomizedViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    setTitle("定制优化");
    yesterdaydataProxy = JobYesterdaydataProxy::init();
    // The delegate is set before the request goes out, so that a reply has its receiver however
    // early it comes.
    yesterdaydataProxy->setYesterdaydataDelegate(
        std::static_pointer_cast<JobOptimizeCustomizedViewController>(shared_from_this()));
    yesterdaydataProxy->getYesterdaydata();
    initCustomizedView();
}

void JobOptimizeCustomizedViewController::initCustomizedView() {
    if (!optimizeGlobalDataModel) return;
    const auto& model = *optimizeGlobalDataModel;
    auto& banner = *customizedView()->optimizeView();
    if (model.isRefresh()) {
        // The list pointer is dereferenced unchecked, so isRefresh() must be true only when
        // refreshDataArray is set; the three blocks below depend on their own flags in the same
        // way.
        const auto& list = *model.refreshDataArray;
        banner.setShowPostItem(true);
        banner.setPostNumber(int32_t(list.size()));
        appendSection(JobOptimizeGlobalDataModel::kRefreshType, list, "刷新职位",
                      "你最近很关心以下%d个职位的应聘简历，但未刷新相应职位");
    }
    if (model.isVIPRefresh()) {
        const auto& list = *model.vipRefreshDataArray;
        banner.setShowPostItem(true);
        banner.setPostNumber(int32_t(list.size()));
        appendSection(JobOptimizeGlobalDataModel::kVipRefreshType, list, "刷新职位",
                      "您最近很关心以下%d个职位的应聘简历，但未刷新相应职位");
    }
    if (model.isPromotion()) {
        const auto& list = *model.promotionDataArray;
        banner.setShowSettingItem(true);
        banner.setSettingNumber(int32_t(list.size()));
        appendSection(JobOptimizeGlobalDataModel::kPromotionType, list, "设置精品",
                      "您最近经常查看这些普通职位的应聘简历。设为精品信息，获得更好效果");
    }
    if (model.isDealyPromotion()) {
        const auto& list = *model.dealyPromotionDataArray;
        banner.setShowBoutiqueItem(true);
        banner.setBoutiqueNumber(int32_t(list.size()));
        appendSection(JobOptimizeGlobalDataModel::kDealyPromotionType, list, "精品时限延长", "这些您正在招聘的精品职位快要到期啦！");
    }
    reload();
}

// Appends to dataSource_ and clears nothing, so a second run for the same type would list the
// section twice. rowNum counts all n positions, but at most kShownPositions get a row: with two
// more than that, the section ends in a footer and showAllWithFooter() adds the last two. Header
// and positions start selected, so their check boxes agree from the outset.
void JobOptimizeCustomizedViewController::appendSection(const std::string& type, const JobOptimizePositionList& positions,
                                                        const std::string& title, const std::string& remark) {
    const size_t n = positions.size();
    auto header = std::make_shared<JobOptimizeCustomizedViewCellData>();
    header->type = type;
    header->smallType = JobOptimizeCustomizedViewCellData::kHeader;
    header->title = title;
    header->selected = true;
    header->remark = withCount(remark, n);
    header->rowNum = int64_t(n);
    dataSource_.push_back(header);
    for (size_t i = 0; i < std::min(n, size_t(kShownPositions)); ++i)
        dataSource_.push_back(selectionDataWithSource(positions[i].get(), type));
    if (n > size_t(kShownPositions)) {
        auto footer = std::make_shared<JobOptimizeCustomizedViewCellData>();
        footer->type = type;
        footer->smallType = JobOptimizeCustomizedViewCellData::kFooter;
        footer->title = "显示全部";
        dataSource_.push_back(footer);
    }
}

std::shared_ptr<JobOptimizeCustomizedViewCellData> JobOptimizeCustomizedViewController::selectionDataWithSource(
    const JobOptimizePositionDataModel* source, const std::string& type) {
    auto row = std::make_shared<JobOptimizeCustomizedViewCellData>();
    // A null source still yields a selected row, with empty pid and title. smallType stays empty,
    // which is what marks the row as a position.
    if (source) {
        row->pid = source->pid;
        row->title = source->title;
    }
    row->selected = true;
    row->type = type;
    return row;
}

void JobOptimizeCustomizedViewController::reload() {
    if (isViewLoaded()) customizedView()->reloadData();
}

void JobOptimizeCustomizedViewController::yesterdaydataRequestOnSuccessAndDelivernums(const fd::Value& browsnums,
                                                                                     const fd::Value& delivernums) {
    auto table = customizedView();
    table->setViewCount(ValueReading::intValue(browsnums));
    table->setRecordCount(ValueReading::intValue(delivernums));
}

// ---- table

int JobOptimizeCustomizedViewController::numberOfRowsInSection(ui::TableView&, int) { return int(dataSource_.size()); }

std::shared_ptr<ui::TableViewCell> JobOptimizeCustomizedViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                              ui::IndexPath path) {
    // There is no range check: the index must fit the count last given by numberOfRowsInSection(),
    // which is one reason why changes to dataSource_ end in reload().
    const auto& row = dataSource_[size_t(path.row)];
    // The controller holds the table through its view, and the table holds the cells. A strong
    // pointer in their callbacks would close a cycle and keep the controller alive, so they lock a
    // weak one.
    std::weak_ptr<JobOptimizeCustomizedViewController> weak =
        std::static_pointer_cast<JobOptimizeCustomizedViewController>(shared_from_this());
    if (row->isHeader()) {
        auto head = std::dynamic_pointer_cast<JobOptimizeCustomizedViewHead>(table.dequeueReusableCellWithIdentifier(kHeadId));
        if (!head) head = std::make_shared<JobOptimizeCustomizedViewHead>(kHeadId);
        head->setSectionData(row);
        // The callback takes the row from the cell at the time of the tap, so a reused cell acts
        // on the row it holds by then.
        head->checkAction = [weak](JobOptimizeCustomizedViewHead& cell, bool selected) {
            if (auto screen = weak.lock()) screen->selectedTypeChangedData(cell.sectionData(), selected);
        };
        return head;
    }
    if (row->isFooter()) {
        auto foot = std::dynamic_pointer_cast<JobOptimizeCustomizedViewFoot>(table.dequeueReusableCellWithIdentifier(kFootId));
        if (!foot) foot = std::make_shared<JobOptimizeCustomizedViewFoot>(kFootId);
        foot->setRowData(row);
        foot->allAction = [weak](JobOptimizeCustomizedViewFoot& cell) {
            if (auto screen = weak.lock()) screen->showAllWithFooter(cell.rowData());
        };
        return foot;
    }
    auto cell = std::dynamic_pointer_cast<JobOptimizeCustomizedViewCell>(table.dequeueReusableCellWithIdentifier(kCellId));
    if (!cell) cell = std::make_shared<JobOptimizeCustomizedViewCell>(kCellId);
    cell->setCellData(row);
    return cell;
}

std::optional<double> JobOptimizeCustomizedViewController::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
    if (path.row < 0 || size_t(path.row) >= dataSource_.size()) return std::nullopt;
    const auto& row = dataSource_[size_t(path.row)];
    if (row->isHeader()) return JobOptimizeCustomizedViewHead::measureHeightWithRemark(row->remark);
    if (row->isFooter()) return JobOptimizeCustomizedViewFoot::kHeight;
    return JobOptimizeCustomizedViewCell::kHeight;
}

void JobOptimizeCustomizedViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, false);
    if (path.row < 0 || size_t(path.row) >= dataSource_.size()) return;
    const auto row = dataSource_[size_t(path.row)];
    // A header tap acts on the whole section, a position tap on one row. Footer rows are ignored
    // here because their button calls allAction.
    if (row->isHeader()) selectedTypeChangedData(row, !row->selected);
    else if (row->isPosition()) togglePosition(size_t(path.row));
}

// ---- checks and expansion

void JobOptimizeCustomizedViewController::selectedTypeChangedData(
    const std::shared_ptr<JobOptimizeCustomizedViewCellData>& changed, bool selected) {
    if (!changed) return;
    // Rows belong together by the numeric value of their code, so header, positions and footer
    // take the flag alike. On the footer it has no effect, as courseRows() takes position rows
    // only.
    const int code = ValueReading::textIntValue(changed->type);
    for (const auto& row : dataSource_)
        if (ValueReading::textIntValue(row->type) == code) row->selected = selected;
    reload();
}

void JobOptimizeCustomizedViewController::togglePosition(size_t index) {
    dataSource_[index]->selected = !dataSource_[index]->selected;
    // Walks back to the section's header, then scans forward to the first row that is not a
    // position. With a header at 0 and positions at 1 to 3, unticking 2 unticks the header;
    // ticking 2 again ticks the header if 1 and 3 are still ticked.
    size_t head = index;
    while (head > 0 && !dataSource_[head]->isHeader()) --head;
    if (dataSource_[head]->isHeader()) {
        bool all = true;
        for (size_t i = head + 1; i < dataSource_.size() && dataSource_[i]->isPosition(); ++i)
            all = all && dataSource_[i]->selected;
        dataSource_[head]->selected = all;
    }
    reload();
}

// When called from allAction, footer refers to the cell's own pointer, which keeps the object
// alive after it leaves the list. reload() comes last because it may give that cell another row.
void JobOptimizeCustomizedViewController::showAllWithFooter(const std::shared_ptr<JobOptimizeCustomizedViewCellData>& footer) {
    auto at = std::find(dataSource_.begin(), dataSource_.end(), footer);
    // A footer that was already replaced is no longer found, so a second call changes nothing.
    if (!footer || at == dataSource_.end()) return;
    // Kept as an index because erase() invalidates the iterator. After the erase the next
    // section's header, if there is one, sits at this index, so inserting here puts the new rows
    // right after those already shown.
    const size_t place = size_t(at - dataSource_.begin());
    dataSource_.erase(at);
    if (optimizeGlobalDataModel) {
        const auto& positions = positionsOf(*optimizeGlobalDataModel, footer->type);
        Rows added;
        for (size_t i = kShownPositions; i < positions.size(); ++i)
            added.push_back(selectionDataWithSource(positions[i].get(), footer->type));
        dataSource_.insert(dataSource_.begin() + std::ptrdiff_t(place), added.begin(), added.end());
    }
    reload();
}

// ---- optimise

std::shared_ptr<JobOptimizeCourseViewCellData> JobOptimizeCustomizedViewController::createCourseViewCellData(
    const std::string& type, const std::string& title) {
    auto row = std::make_shared<JobOptimizeCourseViewCellData>();
    row->type = type;
    row->titleText = title;
    return row;
}

std::vector<std::shared_ptr<JobOptimizeCourseViewCellData>> JobOptimizeCustomizedViewController::courseRows() const {
    // Both arrays are indexed by group, so an entry's place must equal the type code it belongs
    // to.
    static const char* const kTypes[] = {"0", "1", "2", "3"};
    static const char* const kTitles[] = {"职位刷新...", "职位刷新...", "精品设置...", "精品延期..."};
    JobOptimizePositionList groups[4];
    // Reads the listed rows only, so positions still behind a footer are not included.
    for (const auto& row : dataSource_) {
        if (!row->isPosition() || !row->selected) continue;
        // Group 3 is the fallback, as the last list is in positionsOf(): type "2" moves to group
        // 2, while "3" or an unknown code stays here.
        size_t group = 3;
        for (size_t g = 0; g < 3; ++g)
            if (row->type == kTypes[g]) group = g;
        groups[group].push_back(std::make_shared<JobOptimizePositionDataModel>(JobOptimizePositionDataModel{row->pid, row->title}));
    }
    std::vector<std::shared_ptr<JobOptimizeCourseViewCellData>> rows;
    // Rows come out in type order, not list order: selected rows of types "3", "0" and "0" give a
    // "0" row with two items, then a "3" row with one.
    for (size_t g = 0; g < 4; ++g) {
        if (groups[g].empty()) continue;
        auto row = createCourseViewCellData(kTypes[g], kTitles[g]);
        row->optimizeItems = std::move(groups[g]);
        rows.push_back(std::move(row));
    }
    return rows;
}

void JobOptimizeCustomizedViewController::optimizeButtonTapHandlerWithOptimizeView(JobBaseOptimizeView&) {
    auto rows = courseRows();
    // With nothing ticked the user gets a hint and stays here, so the course screen starts with at
    // least one row.
    if (rows.empty()) {
        IMUIUtility::showFailedHintCompletionBlock(kNothingChosen, [] {});
        return;
    }
    auto course = std::make_shared<JobOptimizeCourseViewController>();
    course->setDataSource(std::move(rows));
    course->setOptimizeGlobalDataModel(optimizeGlobalDataModel);
    hidesBottomBarWhenPushed = true;
    auto* nav = navigationController();
    if (!nav) return;
    // This kind of navigation controller has a push method of its own, so it is tested for before
    // falling back to the plain push.
    if (auto* transparent = dynamic_cast<IMTransparentNavigationController*>(nav))
        transparent->pushTransparentViewController(course, true);
    else
        nav->pushViewController(course, true);
}
