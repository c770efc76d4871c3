/*
 * Runs the publishing form from loading to the last edit. viewDidLoad builds the table, picks a
 * template and has the rows made; their models sit in listData, and currentCellData points at the
 * row being answered. A tap opens a chooser or editor, whose delegate call writes the answer into
 * that model and reloads the table. Picking a job name may switch the template, which rebuilds the
 * rows, while an unchanged template just refreshes them. Location and keyboard notifications
 * update the same rows and the list's size.
 */
#include "publishing/form/JobNormalPublishViewController.h"

#include "base/ValueReading.h"
#include "net/location/IMPubDictionaryModels.h"
#include "net/location/JobLocationMgr.h"
#include "net/report/JobReport.h"
#include "base/screen/ButtonAdditions.h"
#include "foundation/Bundle.h"
#include "foundation/MainQueue.h"
#include "foundation/NotificationCenter.h"
#include "publishing/choosers/JobSalaryViewController.h"
#include "publishing/choosers/JobTypeViewController.h"
#include "publishing/choosers/JobWelfareViewController.h"
#include "publishing/form/JobPublishFormText.h"
#include "publishing/manager/JobPublishMgr.h"
#include "publishing/manager/JobPublishModel.h"
#include "publishing/requests/JobNormalPublishProxy.h"
#include "storage/memory/IMMemMgr.h"
#include "ui/Keyboard.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "widgets/IMUIUtility.h"
#include "widgets/popup/IMPopupView.h"

// Data that is not an object is ignored and the form starts without a draft. The rows are made
// later, in viewDidLoad.
std::shared_ptr<JobNormalPublishViewController> JobNormalPublishViewController::initWithData(const fd::Value& data) {
    auto screen = std::make_shared<JobNormalPublishViewController>();
    if (data.is_object()) screen->draftData = data;
    return screen;
}

JobNormalPublishViewController::~JobNormalPublishViewController() = default;

// Needs the object to be owned by a shared_ptr already, as initWithData arranges, so it cannot be
// used in a constructor.
std::shared_ptr<JobNormalPublishViewController> JobNormalPublishViewController::self() {
    return std::static_pointer_cast<JobNormalPublishViewController>(shared_from_this());
}

bool JobNormalPublishViewController::hasCompany() const {
    const auto& vip = IMMemMgr::sharedInstance().zpVipInfo;
    return vip && vip->createqy != 0;
}

// True for a saved, unsent form. initListDataIsDefalt sets the type to 0 after the first build, so
// later rebuilds no longer treat the draft as one, although draftData stays filled.
bool JobNormalPublishViewController::isType1Draft() const {
    return draftData.is_object() && draftData.contains("type") && ValueReading::intValue(draftData.at("type")) == 1;
}

void JobNormalPublishViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    if (auto* nav = navigationController()) nav->navigationBar().setBarTintColor(ui::Color::whiteColor());
    setTitle(fd::Bundle::main().localizedString("job_publish_title"));
    initNavigationRightTextButtonActionTarget(fd::Bundle::main().localizedString("Cancel"),
                                              &JobNormalPublishViewController::rightButtonClickHandler, self());

    JobNormalPublishTableViewCell::registerCellClass();
    const ui::Rect screen = ui::Screen::main().bounds();
    listView = ui::make<ui::TableView>(ui::Rect(0, 0, screen.width(), screen.height() - 64), ui::TableViewStyle::Plain);
    listView->separatorStyle = ui::TableViewSeparatorStyle::None;
    listView->dataSource = self();
    listView->setDelegate(self());
    auto footer = ui::make<ui::View>(ui::Rect(0, 0, screen.width(), kFooterHeight));
    publishButton = ButtonAdditions::imButtonWithYellowColor();
    publishButton->setFrame(ui::Rect(15, 15, screen.width() - 30, 40));
    publishButton->setTitle(fd::Bundle::main().localizedString("publish"));
    // The screen owns the button, so a strong capture in the button's action would form a cycle.
    // The notification callbacks below use the same weak pointer.
    std::weak_ptr<JobNormalPublishViewController> weak = self();
    publishButton->addTarget(this, [weak](ui::Control&) {
        if (auto screen = weak.lock()) screen->submitClickHandler();
    }, ui::TouchUpInside);
    footer->addSubview(publishButton);
    listView->setTableFooterView(footer);
    view()->addSubview(listView);

    isChanged = false;
    // The list view has to exist by now, because building the rows sets its scrolling and reloads
    // it. A draft without publishType gets template 0.
    publishTemplateId = draftData.contains("publishType") ? ValueReading::intValue(draftData.at("publishType")) : 0;
    initListDataIsDefalt(publishTemplateId, false);

    auto& center = fd::NotificationCenter::defaultCenter();
    // The observer is registered before startLocation so that a position reported at once is not
    // missed. The model startLocation returns serves until a notification replaces it.
    locationToken_ = fd::ObserverToken(center, center.addObserver(JobLocationMgr::kNotificationName, nullptr,
                                                                  [weak](const fd::Notification& n) {
                                                                      if (auto s = weak.lock()) s->locationManager(n.userInfo);
                                                                  }));
    loactionAddressModel = JobLocationMgr::sharedInstance().startLocation();
    keyboardShowToken_ = fd::ObserverToken(center, center.addObserver(ui::Keyboard::kWillShowNotification, nullptr,
                                                                      [weak](const fd::Notification& n) {
                                                                          if (auto s = weak.lock()) s->willShowKeyboard(n.userInfo);
                                                                      }));
    keyboardHideToken_ = fd::ObserverToken(center, center.addObserver(ui::Keyboard::kWillHideNotification, nullptr,
                                                                      [weak](const fd::Notification& n) {
                                                                          if (auto s = weak.lock()) s->willhiddenKeyboard(n.userInfo);
                                                                      }));
    const auto& vip = IMMemMgr::sharedInstance().zpVipInfo;
    JobReport::jobPUReportWithDictionary("tjob_ptfb_yemzx_show",
                                         {{"from", JobPublishMgr::sharePublishManager().fromType()},
                                          {"firm", vip ? vip->createqy : 0}});
}

// ---- rows

std::vector<int64_t> JobNormalPublishViewController::rowTypesOfTemplate(int64_t templateId) const {
    // Templates come in pairs, chosen in jobNameSelectedData: 0, 2 and 4 for an account with a
    // company, 1, 3 and 5 for one without, which add the company name row 8. Templates 4 and 5
    // also show the category row 11, because the picked name has no job id. The order of each list
    // is the order on screen.
    switch (templateId) {
    // The work-place row joins this short template once isChanged is set, so the same template
    // number gives four rows or five.
    case 0: return isChanged ? std::vector<int64_t>{0, 1, 2, 3, 7} : std::vector<int64_t>{0, 1, 2, 3};
    case 1: return {0, 1, 2, 3, 7, 8, 10};
    case 2: return {0, 1, 2, 3, 4, 5, 6, 7, 9, 10};
    case 3: return {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    case 4: return {0, 1, 2, 11, 3};
    case 5: return {0, 1, 2, 11, 3, 7, 8, 10};
    default: return {0, 1, 2};
    }
}

// Hands back the model held by the list, not a copy, so changing it changes the row. A nullptr
// means the form has no row of that type. The pointer form of any_cast gives null on a different
// type instead of throwing.
std::shared_ptr<JobPublishCellModel> JobNormalPublishViewController::rowOfType(int64_t type) const {
    for (const auto& row : listData) {
        auto model = std::any_cast<std::shared_ptr<JobPublishCellModel>>(&row->userData);
        if (model && *model && (*model)->type == type) return *model;
    }
    return nullptr;
}

void JobNormalPublishViewController::initListDataIsDefalt(int64_t templateId, bool isDefalt) {
    view()->endEditing(true);
    // The flag selects between two modes: true updates the existing rows and keeps the entries
    // that refreshRows does not touch, false discards the rows and builds new ones for the
    // template.
    if (isDefalt) {
        refreshRows();
        return;
    }
    Rows rows;
    double total = 0;
    for (int64_t type : rowTypesOfTemplate(templateId)) {
        auto model = publishData(type);
        auto row = std::make_shared<JobSimpleListCellModel>();
        row->title = model->title.value_or("");
        row->userData = model;
        rows.push_back(row);
        total += JobNormalPublishTableViewCell::rowHeightFor(model.get());
    }
    listData = std::move(rows);
    // The footer counts as content, so the publish button can be scrolled to even when the rows
    // alone would fit.
    cellTotailHeight = total + kFooterHeight;
    // A saved form fills the job rows once. This has to follow the loop, which still needs type 1;
    // from here on a picked job decides those rows.
    if (isType1Draft()) draftData["type"] = 0;
    listView->setScrollEnabled(cellTotailHeight > visibleHeight(0));
    listView->reloadData();
}

// Height left for the list after the fixed 64 and the keyboard: a 667 high screen gives 603, or
// 387 with a 216 high keyboard.
double JobNormalPublishViewController::visibleHeight(double keyboard) const {
    return ui::Screen::main().bounds().height() - 64 - keyboard;
}

void JobNormalPublishViewController::reloadList() {
    // The list view is missing until viewDidLoad has run, so earlier calls do nothing.
    if (listView) listView->reloadData();
}

// Makes the model of one row: the base entry gives the fixed part, then the switch fills in the
// value. For title, salary and description a saved form beats the picked job, which beats blank
// text. Rows 4 to 6 take the saved form or a fixed starting value, and rows 7 to 10 accept any
// draft that is not empty.
std::shared_ptr<JobPublishCellModel> JobNormalPublishViewController::publishData(int64_t type) {
    const auto& base = JobPublishMgr::sharePublishManager().jobBaseListData;
    std::shared_ptr<JobPublishCellModel> model;
    // The type number is the index into the base list, so type 7 reads base[7]. A type outside the
    // list, or one with a null entry, gets a bare model that has just its type.
    if (type >= 0 && static_cast<size_t>(type) < base.size() && base[static_cast<size_t>(type)])
        model = JobPublishCellModel::initWithData(*base[static_cast<size_t>(type)]);
    else
        model = std::make_shared<JobPublishCellModel>(), model->type = type;
    // The two flags part ways after the first build: draft1 turns false while anyDraft stays true,
    // so address, company name, contact person and phone are still filled from the draft.
    const bool draft1 = isType1Draft();
    const bool anyDraft = draftData.is_object() && !draftData.empty();
    const auto& job = selectedData;
    switch (type) {
    case 0:
        if (draft1) model->info = formText::of(draftData, "title");
        else if (job && formText::usable(job->jobtitle)) model->info = job->jobtitle;
        else model->info = "";
        break;
    case 1:
        if (draft1) {
            model->info = formText::of(draftData, "salarystring");
            model->info_id = formText::of(draftData, "salaryid");
        } else if (job) {
            // Without a usable salary text the row falls back to "面议" and the matching id "面议-面议",
            // so it is not left blank after a job was picked.
            const bool sal = formText::usable(job->sal);
            model->info = sal ? job->sal : std::optional<std::string>("面议");
            model->info_id = sal ? job->salid : std::optional<std::string>("面议-面议");
        } else {
            model->info = "", model->info_id = "";
        }
        break;
    case 2:
        // No welfare is read from the picked job, so the draft's welfare is used in that case too.
        if (draft1 || job) {
            model->info = formText::of(draftData, "welfarestring");
            model->info_id = formText::of(draftData, "welfareid");
        } else {
            model->info = "", model->info_id = "";
        }
        break;
    case 3:
        if (draft1) model->info = formText::of(draftData, "jobcontent");
        else if (job && formText::usable(job->jobinfo)) model->info = job->jobinfo;
        else model->info = "";
        break;
    case 4: model->info = draft1 ? formText::of(draftData, "personnumber") : std::optional<std::string>("若干"); break;
    // Text and id are set together because both are written to the request: the starting text "不限"
    // goes with id "1". The next case works the same way.
    case 5:
        model->info = draft1 ? formText::of(draftData, "edu") : std::optional<std::string>("不限");
        model->info_id = draft1 ? formText::of(draftData, "eduid") : std::optional<std::string>("1");
        break;
    case 6:
        model->info = draft1 ? formText::of(draftData, "experience") : std::optional<std::string>("不限");
        model->info_id = draft1 ? formText::of(draftData, "experienceid") : std::optional<std::string>("1");
        break;
    case 7:
        // addressModel is not looked at here, so a newly built row shows the draft's address or,
        // without a draft, the located one.
        if (anyDraft) {
            model->info = formText::of(draftData, "address");
            model->info_id = formText::of(draftData, "addressid");
        } else if (loactionAddressModel && loactionAddressModel->detailAddress) {
            model->info = loactionAddressModel->detailAddress;
        } else {
            model->info = "";
        }
        break;
    // Without a draft, rows 8 to 10 keep what the base entry brought.
    case 8: if (anyDraft) model->info = formText::of(draftData, "companyname"); break;
    case 9: if (anyDraft) model->info = formText::of(draftData, "contactperson"); break;
    case 10: if (anyDraft) model->info = formText::of(draftData, "phone"); break;
    case 11:
        if (draft1) {
            model->info = formText::of(draftData, "jobtype");
            model->info_id = formText::of(draftData, "jobtypeid");
        } else if (typeData) {
            // The category found by the name lookup beats the job's own title and id. It also goes
            // into userData, where tapRow looks for the category to preselect.
            model->info = typeData->jobtypecontent;
            model->info_id = typeData->jobid;
            model->userData = typeData;
        } else if (job && formText::usable(job->jobtitle) && formText::usable(job->jobid)) {
            model->info = job->jobtitle;
            model->info_id = job->jobid;
        } else {
            model->info = "", model->info_id = "";
        }
        break;
    default: break;
    }
    return model;
}

// Updates the rows in place after a pick that keeps the template or after a new position. An
// unusable title or description leaves the row's text alone, and rows not named here, such as
// phone and address, keep their entries. Without a picked job it merely reloads the table.
void JobNormalPublishViewController::refreshRows() {
    if (const auto& job = selectedData) {
        if (auto row = rowOfType(0); row && formText::usable(job->jobtitle)) row->info = job->jobtitle;
        if (auto row = rowOfType(1)) {
            // Text and id are taken as a pair: if either is unusable both fall back, so the row
            // cannot show one salary and send the id of another.
            const bool both = formText::usable(job->sal) && formText::usable(job->salid);
            row->info = both ? job->sal : std::optional<std::string>("面议");
            row->info_id = both ? job->salid : std::optional<std::string>("面议-面议");
        }
        // The draft's welfare goes in only when the row is still empty, so a choice already made
        // stands.
        if (auto row = rowOfType(2); row && !row->hasInfo() && draftData.is_object() && !draftData.empty()) {
            row->info = formText::of(draftData, "welfarestring");
            row->info_id = formText::of(draftData, "welfareid");
        }
        if (auto row = rowOfType(3); row && formText::usable(job->jobinfo)) row->info = job->jobinfo;
        if (auto row = rowOfType(11)) {
            if (typeData) {
                row->info = typeData->jobtypecontent;
                row->info_id = typeData->jobid;
                row->userData = typeData;
            } else if (formText::usable(job->jobtitle) && formText::usable(job->jobid)) {
                row->info = job->jobtitle;
                row->info_id = job->jobid;
            }
        }
    }
    reloadList();
}

// ---- picking a job name

std::string JobNormalPublishViewController::cityId() {
    // The first usable id wins: picked place, draft, located place, and finally "1", so the
    // category lookup is given a city in any case.
    if (addressModel && formText::usable(addressModel->cityId)) return *addressModel->cityId;
    if (auto city = formText::of(draftData, "cityid"); formText::usable(city)) return *city;
    if (loactionAddressModel && formText::usable(loactionAddressModel->cityId)) return *loactionAddressModel->cityId;
    return "1";
}

// Copies the picked job into selectedData, derives the template from it and then refreshes or
// rebuilds the rows. selectedData is a separate object, so the caller's item is not changed.
void JobNormalPublishViewController::jobNameSelectedData(const std::shared_ptr<JobPublishModel>& item) {
    if (!item) return;
    if (!selectedData) selectedData = std::make_shared<JobPublishModel>();
    const bool company = hasCompany();
    int64_t next = 0;
    // A name without a job id gives template 4 with a company and 5 without; an id with isSelect
    // gives 2 or 3; any other id gives 0 or 1.
    if (!formText::usable(item->jobid)) next = company ? 4 : 5;
    else if (item->isSelect) next = company ? 2 : 3;
    else next = company ? 0 : 1;
    const bool refresh = next == publishTemplateId;
    // A new template rebuilds the work-place row without looking at addressModel, so the picked
    // place is dropped together with the old rows.
    if (!refresh) addressModel.reset();
    publishTemplateId = next;
    const auto& vip = IMMemMgr::sharedInstance().zpVipInfo;
    JobReport::jobPUReportWithDictionary("tjob_ptfb_zwpt_show", {{"firm", vip ? vip->createqy : 0}});

    // A category found for the previous name must not carry over, since typeData beats the job's
    // own data in row 11.
    typeData.reset();
    selectedData->jobtitle = item->jobtitle;
    // Picking the same id again keeps the description and salary already held. The test for a
    // missing id is needed because two missing ids compare equal, which would leave the previous
    // job's data under the new title.
    if (!item->jobid || item->jobid != selectedData->jobid) {
        selectedData->jobid = item->jobid;
        selectedData->jobinfo = item->jobinfo;
        selectedData->sal = item->sal;
        selectedData->salid = item->salid;
        selectedData->isSelect = item->isSelect;
    }
    // A name without an id has its category looked up. The form does not wait: the last line of
    // this method shows the rows at once, and the reply updates them later.
    if (!formText::usable(item->jobid) && formText::usable(item->jobtitle)) {
        if (!jobPubProxy) jobPubProxy = std::make_shared<JobNormalPublishProxy>();
        // The proxy belongs to the screen, so its callback holds the screen weakly to avoid a
        // cycle.
        std::weak_ptr<JobNormalPublishViewController> weak = self();
        jobPubProxy->pubJobTypeWithJobNameWithCityIdResqBlock(
            *item->jobtitle, cityId(), [weak, refresh](const fd::Value& result, const std::optional<std::string>&, bool success) {
                auto screen = weak.lock();
                // A failed or empty reply leaves the rows as they are; otherwise the last entry of
                // the array is used.
                if (!screen || !success || !result.is_array() || result.empty()) return;
                const fd::Value& last = result.back();
                auto type = std::make_shared<IMPubJobTypeDataModel>();
                type->jobtypecontent = formText::of(last, "n");
                type->jobid = formText::of(last, "id");
                type->parented = formText::of(last, "cid");
                screen->typeData = type;
                // The found id is kept on the selected job as well, which makes it the jobtypeid
                // when the form has no category row. The template does not change because of it.
                if (screen->selectedData) screen->selectedData->jobid = type->jobid;
                screen->initListDataIsDefalt(screen->publishTemplateId, refresh);
            });
    }
    initListDataIsDefalt(publishTemplateId, refresh);
}

// ---- taps

std::shared_ptr<ui::TableViewCell> JobNormalPublishViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                        ui::IndexPath path) {
    auto cell = std::dynamic_pointer_cast<JobNormalPublishTableViewCell>(
        table.dequeueReusableCellWithIdentifier(kCellIdentify));
    if (!cell) cell = std::make_shared<JobNormalPublishTableViewCell>(kCellIdentify);
    // A reused cell still carries its previous row, so delegate and data are set on every call.
    // The at() call throws past the end, so a change in the number of rows must be followed by a
    // table reload.
    cell->delegate = self();
    cell->setCellData(listData.at(static_cast<size_t>(path.row)));
    return cell;
}

std::optional<double> JobNormalPublishViewController::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
    const auto& row = listData.at(static_cast<size_t>(path.row));
    auto model = std::any_cast<std::shared_ptr<JobPublishCellModel>>(&row->userData);
    return JobNormalPublishTableViewCell::rowHeightFor(model ? model->get() : nullptr);
}

void JobNormalPublishViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, false);
    tapRow(static_cast<size_t>(path.row));
}

// Opens the chooser or editor that belongs to the row. currentCellData is set before it opens,
// because the delegate calls carry no row number and write into that model.
void JobNormalPublishViewController::tapRow(size_t index) {
    if (index >= listData.size()) return;
    view()->endEditing(true);
    auto model = std::any_cast<std::shared_ptr<JobPublishCellModel>>(listData[index]->userData);
    currentCellData = model;
    if (!model) return;
    auto* nav = navigationController();
    // The lambda is used up before tapRow returns, so a plain nav pointer is enough. Without a
    // navigation controller nothing is pushed.
    auto push = [nav](std::shared_ptr<ui::ViewController> screen) {
        screen->hidesBottomBarWhenPushed = true;
        if (nav) nav->pushViewController(std::move(screen), true);
    };
    switch (model->type) {
    case 0: {
        auto names = std::make_shared<JobNormalPublishNameViewController>();
        names->nameString = model->info.value_or("");
        names->delegate = self();
        push(names);
        break;
    }
    case 1: {
        // The wheel opens on the level the row holds (an id no level has leaves it on the first).
        auto salary = JobSalaryViewController::initWithDataWithSelectedData({}, model->info_id.value_or(""));
        salary->jobSimpleListDelegate = self();
        popView = IMPopupView::initWithViewControllerTitleContentHeight(salary, std::nullopt, 0);
        break;
    }
    case 2: {
        std::vector<std::string> ids;
        // Ids are passed on when the row has both text and an id; otherwise the welfare list gets
        // an empty selection.
        if (model->hasInfo() && JobPublishCellModel::isPresent(model->info_id)) ids = JobWelfareViewController::selectedIdsOf(*model->info_id);
        auto welfare = JobWelfareViewController::initWithDataWithSelectedData({}, ids);
        welfare->setSimpleListType(JobWelfareViewController::kListType);
        welfare->jobSimpleListDelegate = self();
        popView = IMPopupView::initWithViewControllerTitleContentHeight(welfare, std::nullopt, 0);
        break;
    }
    case 3: {
        auto editor = JobQuickPublishSummayViewController::initWithSummay(model->info);
        editor->delegate = self();
        push(editor);
        break;
    }
    case 5:
    case 6: {
        IMUIUtility::showLoading("");
        auto list = IMPubChooseSimpleListViewController::initWithData(model->info_id.value_or(""));
        list->delegate = self();
        popView = IMPopupView::initWithViewControllerTitleContentHeight(list, std::nullopt, 0);
        // One list screen serves both rows: 206 for education (type 5) and 205 for experience
        // (type 6).
        list->setSimpleListType(model->type == 5 ? 206 : 205);
        break;
    }
    case 7: {
        // A new model is filled, so the chooser does not work on addressModel itself. The sources
        // in order are the picked place, a draft with both coordinates, and the located place,
        // from which just the coordinates are taken while the address text stays empty.
        auto start = std::make_shared<IMPubAddressDataModel>();
        if (addressModel) {
            start->curCoordinate = addressModel->curCoordinate;
            start->detailAddress = addressModel->detailAddress;
        } else if (draftData.contains("latitude") && draftData.contains("longitude")) {
            start->curCoordinate = {ValueReading::doubleValue(draftData.at("latitude")),
                                    ValueReading::doubleValue(draftData.at("longitude"))};
            start->detailAddress = formText::of(draftData, "address");
        } else if (loactionAddressModel) {
            start->curCoordinate = loactionAddressModel->curCoordinate;
            start->detailAddress = "";
        } else {
            start->detailAddress = "";
        }
        auto chooser = IMPubChooseWorkPlaceViewController::initWithTitle("");
        chooser->delegate = self();
        chooser->curAddressModel = start;
        push(chooser);
        break;
    }
    case 11: {
        // userData holds a category after a pick or a lookup. If it holds something else the cast
        // gives null, and the chooser is opened without a selection.
        auto selected = std::any_cast<std::shared_ptr<IMPubJobTypeDataModel>>(&model->userData);
        auto types = JobTypeViewController::initWithDataWithSelectedData({}, selected ? *selected : nullptr);
        types->simpleListType = JobTypeViewController::kListType;
        types->jobSimpleListDelegate = self();
        popView = IMPopupView::initWithViewControllerTitleContentHeight(types, std::nullopt, 0);
        break;
    }
    default: break;  // typed in place
    }
}

// Opens the same chooser as row 7 but from a given place. It does not set currentCellData, so the
// caller has to point that at the work-place row first; otherwise the answer is stored in
// addressModel without changing the row's text.
void JobNormalPublishViewController::showWorkplaceViewControllerWithAddressData(
    bool changed, const std::shared_ptr<IMPubAddressDataModel>& start) {
    auto chooser = IMPubChooseWorkPlaceViewController::initWithTitle("");
    chooser->delegate = self();
    chooser->curAddressModel = start;
    chooser->fromType = changed ? 1 : 0;
    chooser->hidesBottomBarWhenPushed = true;
    if (auto* nav = navigationController()) nav->pushViewController(chooser, true);
}

// ---- choices coming back

void JobNormalPublishViewController::selectedFinishWithType(const std::any& data, long type) {
    // Each of the three list types is accepted for its own row type alone, so an answer cannot
    // land in a different kind of row. An unknown list type, or a null salary or category, leaves
    // the row untouched.
    if (!currentCellData) return;
    if (type == JobSalaryViewController::kListType) {
        if (currentCellData->type != 1) return;
        auto level = std::any_cast<std::shared_ptr<IMPubSalaryLevelsDataModel>>(&data);
        if (!level || !*level) return;
        currentCellData->info = (*level)->salstring;
        currentCellData->info_id = (*level)->salid;
    } else if (type == JobWelfareViewController::kListType) {
        if (currentCellData->type != 2) return;
        auto items = std::any_cast<std::vector<std::shared_ptr<IMPubWelfareDataModel>>>(&data);
        // Picking "A" with id 3 and "B" with id 7 gives the text "A, B" and the ids "3|7". Null
        // items are skipped, and an empty selection clears both fields.
        std::string names, ids;
        if (items) {
            for (const auto& item : *items) {
                if (!item) continue;
                names += (names.empty() ? "" : ", ") + item->welfarestring.value_or("");
                ids += (ids.empty() ? "" : "|") + (item->welfareid ? std::to_string(*item->welfareid) : std::string());
            }
        }
        currentCellData->info = names;
        currentCellData->info_id = ids;
    } else if (type == JobTypeViewController::kListType) {
        if (currentCellData->type != 11) return;
        auto chosen = std::any_cast<std::shared_ptr<IMPubJobTypeDataModel>>(&data);
        if (!chosen || !*chosen) return;
        currentCellData->info_id = (*chosen)->jobid;
        currentCellData->info = (*chosen)->jobtypecontent;
        // Kept so that the chooser can be opened on this category the next time.
        currentCellData->userData = *chosen;
    } else {
        return;
    }
    reloadList();
}

// Takes the answer for rows 5 and 6. The row type is not tested, so it relies on currentCellData
// still being the row that opened the list.
void JobNormalPublishViewController::selectSimpleListWithIdAreaText(const std::string& itemId, const std::string& text) {
    if (!currentCellData) return;
    currentCellData->info = text;
    currentCellData->info_id = itemId;
    reloadList();
}

// addressModel is set whichever row is current, and from then on it comes before the draft and the
// located place when saving, submitting and comparing cities. The row's text changes only when row
// 7 is current.
void JobNormalPublishViewController::finishWorkPlaceWithDetailModel(const std::shared_ptr<IMPubAddressDataModel>& place) {
    addressModel = place;
    if (currentCellData && currentCellData->type == 7 && place) currentCellData->info = place->detailAddress;
    reloadList();
}

void JobNormalPublishViewController::jobQuickPublishWithSummay(const std::string& summary) {
    // The type test keeps the description from being written into another row.
    if (currentCellData && currentCellData->type == 3) currentCellData->info = summary;
    reloadList();
}

// ---- location

void JobNormalPublishViewController::locationManager(const fd::Value& info) {
    // Anything but status 1 is ignored, so the place known so far stays in use.
    if (!info.is_object() || !info.contains("status") || ValueReading::intValue(info.at("status")) != 1) return;
    auto place = std::make_shared<IMPubAddressDataModel>(formText::addressFrom(info));
    // The coordinates are read separately from the address fields, and a missing one becomes 0.
    place->curCoordinate = {info.contains("latitude") ? ValueReading::doubleValue(info.at("latitude")) : 0,
                            info.contains("longitude") ? ValueReading::doubleValue(info.at("longitude")) : 0};
    loactionAddressModel = place;
    // A position can arrive while the user is filling in the form, so the rows are refreshed and
    // not rebuilt, which would discard the entries.
    initListDataIsDefalt(publishTemplateId, true);
}

// ---- keyboard

void JobNormalPublishViewController::willShowKeyboard(const fd::Value& info) {
    // A notification without an end frame counts as height 0: the list keeps its size, but the
    // scroll below still takes place.
    const auto end = ui::Keyboard::rectFromUserInfo(info, ui::Keyboard::kFrameEndKey);
    const double keyboard = end ? end->height() : 0;
    const double duration = info.contains(ui::Keyboard::kAnimationDurationKey)
                                ? ValueReading::doubleValue(info.at(ui::Keyboard::kAnimationDurationKey))
                                : ui::Keyboard::kAnimationDuration;
    listView->setScrollEnabled(cellTotailHeight > visibleHeight(keyboard));
    // The list shrinks only if the keyboard's end position is above the bottom edge of the screen.
    // With a view 603 high and a keyboard of 216 it becomes 387 high.
    if (end && end->y() < ui::Screen::main().bounds().height() && keyboard > 0) {
        const double height = view()->bounds().height() - keyboard;
        std::weak_ptr<ui::TableView> list = listView;
        ui::View::animate(duration, [list, height] {
            if (auto l = list.lock()) {
                ui::Rect frame = l->frame();
                l->setFrame(ui::Rect(frame.x(), frame.y(), frame.width(), height));
            }
        });
    }
    std::weak_ptr<JobNormalPublishViewController> weak = self();
    // scrollToIndex reads the list's frame to work out the offset, so the scroll is put off until
    // the resize has had its time.
    fd::dispatchMainAfter(duration, [weak] {
        if (auto screen = weak.lock()) screen->scrollToIndex();
    });
}

void JobNormalPublishViewController::willhiddenKeyboard(const fd::Value& info) {
    // From here on textFieldDidEditBegin leaves the scrolling to the next willShowKeyboard.
    isShowKeyboard = false;
    const double duration = info.contains(ui::Keyboard::kAnimationDurationKey)
                                ? ValueReading::doubleValue(info.at(ui::Keyboard::kAnimationDurationKey))
                                : ui::Keyboard::kAnimationDuration;
    listView->setScrollEnabled(cellTotailHeight > visibleHeight(0));
    // The list goes back to the full height of the view, undoing the shrinking done in
    // willShowKeyboard.
    const double height = view()->bounds().height();
    std::weak_ptr<ui::TableView> list = listView;
    ui::View::animate(duration, [list, height] {
        if (auto l = list.lock()) {
            ui::Rect frame = l->frame();
            l->setFrame(ui::Rect(frame.x(), frame.y(), frame.width(), height));
        }
    });
}

void JobNormalPublishViewController::textFieldDidEditBegin(int64_t type) {
    // Index 0 remains the target when no row has the given type.
    scrollIndex = 0;
    for (size_t i = 0; i < listData.size(); ++i) {
        auto model = std::any_cast<std::shared_ptr<JobPublishCellModel>>(&listData[i]->userData);
        if (model && *model && (*model)->type == type) {
            scrollIndex = static_cast<int64_t>(i);
            break;
        }
    }
    // With the keyboard not yet up, willShowKeyboard does the scrolling later. When the user moves
    // from one field to another it may already be up, so the scroll is started from here after 0.1
    // seconds.
    if (!isShowKeyboard) return;
    std::weak_ptr<JobNormalPublishViewController> weak = self();
    fd::dispatchMainAfter(0.1, [weak] {
        if (auto screen = weak.lock()) screen->scrollToIndex();
    });
}

void JobNormalPublishViewController::textFieldShouldReturn() { view()->endEditing(true); }

void JobNormalPublishViewController::scrollToIndex() {
    // Set here and not in willShowKeyboard, so it turns true once the first scroll after the
    // keyboard's appearance runs.
    isShowKeyboard = true;
    const double listHeight = listView->frame().height();
    // Aims to put a 43 high row in the middle of the list. With a list height of 387, index 5
    // gives 5 * 43 + 40 - 172 = 83, while index 2 gives -46, which is raised to 0.
    double offset = static_cast<double>(scrollIndex) * 43 + 40 - (listHeight - 43) / 2;
    // The upper limit keeps the list from scrolling past its content. With a total height of 600
    // and a list of 387 the limit is 213, so index 10, which computes to 298, is cut to 213.
    if (offset < 0) offset = 0;
    else if (offset > cellTotailHeight - listHeight) offset = cellTotailHeight - listHeight;
    // The rectangle is as high as the list, so making it fully visible brings its top edge to the
    // top of the list.
    listView->scrollRectToVisible(ui::Rect(0, offset, ui::Screen::main().bounds().width(), listHeight), true);
}
