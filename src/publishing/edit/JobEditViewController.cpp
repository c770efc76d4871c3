/*
 * Edits an existing vacancy: loads it by id, shows its fields as rows, and sends the changed set
 * back. The loaded editModel stays as the baseline, while edits live in the row models, whose info
 * is the shown text and info_id the id to send. Tapping a row stores it in currentCellData, and
 * the choosers' answers are written into that row. Submitting gathers and checks the rows in
 * display order, may ask about a work place in another city, then sends the request. A refusal
 * that needs a binding can lead back into the same submit path with extra values.
 */
#include "publishing/edit/JobEditViewController.h"

#include "account/binding/JobMonkeyKingManager.h"
#include "base/ValueReading.h"
#include "net/location/IMPubAddressDataModelCoding.h"
#include "net/location/IMPubDictionaryModels.h"
#include "net/location/JobLocationMgr.h"
#include "net/report/JobReport.h"
#include "base/screen/ButtonAdditions.h"
#include "foundation/Bundle.h"
#include "foundation/DelayedCall.h"
#include "foundation/NotificationCenter.h"
#include "publishing/choosers/JobSalaryViewController.h"
#include "publishing/choosers/JobTypeViewController.h"
#include "publishing/choosers/JobWelfareViewController.h"
#include "publishing/edit/JobEditChecks.h"
#include "publishing/edit/JobPubEditProxy.h"
#include "publishing/manager/JobPublishMgr.h"
#include "publishing/requests/JobPubReqDataModel.h"
#include "publishing/support/PublishText.h"
#include "publishing/jobdata/JobPubJobInfoProxy.h"
#include "storage/models/IMPubAddressDataModel.h"
#include "storage/models/JobPublishFailedModel.h"
#include "ui/Button.h"
#include "ui/Keyboard.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "widgets/IMUIUtility.h"
#include "widgets/popup/IMPopupView.h"

namespace {
// Display order of the rows (by type); the company name (8) is not edited here.
constexpr int64_t kEditRowTypes[] = {0, 1, 2, 11, 3, 4, 5, 6, 7, 9, 10};

std::string editText(const std::string& key) { return fd::Bundle::main().localizedString(key); }

// A server value as text ("%@"): texts as they are, numbers in decimal; null is nothing.
std::optional<std::string> editValueText(const fd::Value& value) {
    if (value.is_null()) return std::nullopt;
    return ValueReading::description(value);
}

// Removing matters because params may start as a dictionary handed in by the caller: a row without
// a value must also take away a value that came in under the same key.
void editSetOrRemove(fd::Value& params, const char* key, const std::optional<std::string>& value) {
    if (value) params[key] = *value;
    else params.erase(key);
}

// Keeps the loaded value in its own JSON type, where the overload above writes text.
void editSetOrRemove(fd::Value& params, const char* key, const fd::Value& value) {
    if (value.is_null()) params.erase(key);
    else params[key] = value;
}

std::string editReplaced(std::string text, const std::string& from, const std::string& to) {
    // The search resumes after the inserted text, so a replacement that contains the searched text
    // cannot loop forever. With "|" and ", " the text "a|b|c" becomes "a, b, c".
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Markup of a loaded description: line-break tags become new lines, other tags go.
std::string editCleanedContent(const std::string& content) {
    // This has to run before the loop below, which would otherwise drop the line breaks together
    // with the other tags.
    std::string text = editReplaced(editReplaced(content, "<br />", "\n"), "<br/>", "\n");
    std::string out;
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '<') {
            size_t close = text.find('>', i + 1);
            // An opening bracket with no closing one after it is not a tag and stays as text, so
            // "age < 30" survives.
            if (close != std::string::npos) {
                i = close + 1;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

std::shared_ptr<JobPublishCellModel> editRowModel(const std::shared_ptr<JobSimpleListCellModel>& row) {
    if (!row) return nullptr;
    // The cast needs exactly this shared_ptr type, the one publishData stores; for anything else
    // it gives null, and callers must check for that.
    const auto* model = std::any_cast<std::shared_ptr<JobPublishCellModel>>(&row->userData);
    return model ? *model : nullptr;
}
}  // namespace

std::shared_ptr<JobEditViewController> JobEditViewController::initWithData(const std::string& jobId) {
    return std::make_shared<JobEditViewController>(jobId);
}

JobEditViewController::JobEditViewController(std::string id) : jobId(std::move(id)) {}

JobEditViewController::~JobEditViewController() = default;

std::shared_ptr<JobEditViewController> JobEditViewController::self() {
    // shared_from_this needs a shared_ptr that already owns the screen, so self() must not be used
    // in the constructor.
    return std::static_pointer_cast<JobEditViewController>(shared_from_this());
}

// Subtracted from the screen height both for the list's first frame and in applyScrolling, so the
// two must go on using the same value.
double JobEditViewController::barHeight() const { return 64; }

void JobEditViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    setTitle(editText("job_publish_edit"));
    initNavigationRightTextButtonActionTarget(editText("Cancel"), &JobEditViewController::backClickhandler, self());

    JobNormalPublishTableViewCell::registerCellClass();
    const ui::Rect screen = ui::Screen::main().bounds();
    listView = ui::make<ui::TableView>(ui::Rect(0, 0, screen.width(), screen.height() - barHeight()),
                                       ui::TableViewStyle::Plain);
    auto me = self();
    // The aliasing constructor points at the interface base while sharing ownership with the
    // screen itself. The same form is used for the other delegates of this class.
    listView->dataSource = std::shared_ptr<ui::TableViewDataSource>(me, static_cast<ui::TableViewDataSource*>(this));
    listView->setDelegate(std::shared_ptr<ui::TableViewDelegate>(me, static_cast<ui::TableViewDelegate*>(this)));
    listView->separatorStyle = ui::TableViewSeparatorStyle::None;
    auto footer = ui::make<ui::View>(ui::Rect(0, 0, screen.width(), kFooterHeight));
    submitButton = ButtonAdditions::imButtonWithYellowColor();
    submitButton->setFrame(ui::Rect(15, 15, screen.width() - 30, 40));
    submitButton->setTitle(editText("publish"));
    // The screen holds the button and the button holds the closure, so a strong capture would keep
    // the screen alive for good.
    std::weak_ptr<JobEditViewController> weak = me;
    submitButton->addTarget(this, [weak](ui::Control&) {
        if (auto s = weak.lock()) s->submitClickHandler();
    }, ui::TouchUpInside);
    footer->addSubview(submitButton);
    listView->setTableFooterView(footer);
    view()->addSubview(listView);
    isChanged = false;
    // The list view must exist by now, because this reloads it. The rows appear without the
    // vacancy's values first, and takeJobInfo builds them again when the values arrive.
    initListData();

    auto& center = fd::NotificationCenter::defaultCenter();
    // Observing starts before startLocation is called, so a notification posted during that call
    // is received as well.
    locationToken_ = center.observe(JobLocationMgr::kNotificationName, nullptr, [weak](const fd::Notification& n) {
        if (auto s = weak.lock()) s->locationManager(n.userInfo);
    });
    loactionAddressModel = JobLocationMgr::sharedInstance().startLocation();
    keyboardShowToken_ = center.observe(ui::Keyboard::kWillShowNotification, nullptr, [weak](const fd::Notification& n) {
        if (auto s = weak.lock()) s->keyboardWillShow(n.userInfo);
    });
    keyboardHideToken_ = center.observe(ui::Keyboard::kWillHideNotification, nullptr, [weak](const fd::Notification& n) {
        if (auto s = weak.lock()) s->keyboardWillHide(n.userInfo);
    });
}

void JobEditViewController::viewWillAppear(bool animated) {
    IMBaseViewController::viewWillAppear(animated);
    // This runs each time the screen comes back, for example from the work place or description
    // screen. The editModel test in loadJobInfo stops a second load from overwriting edits, while
    // a load that failed is tried again.
    loadJobInfo();
}

// ---- loading

void JobEditViewController::loadJobInfo() {
    // Without a usable id nothing is requested and the rows keep their starting content.
    if (!isUsableText(fd::Value(jobId)) || editModel) return;
    IMUIUtility::showLoading(editText("Loading"));
    if (!jobInfoProxy) jobInfoProxy = std::make_shared<JobPubJobInfoProxy>();
    std::weak_ptr<JobEditViewController> weak = self();
    jobInfoProxy->reqJobinfoWithBlockJobId(
        [weak](const fd::Value& result, bool success) {
            auto s = weak.lock();
            if (!s) return;
            IMUIUtility::hideLoading();
            if (!success) {
                IMUIUtility::showFailedHintCompletionBlock(editText("job_info_fail"), nullptr);
                return;
            }
            s->takeJobInfo(result);
        },
        jobId);
}

void JobEditViewController::takeJobInfo(const fd::Value& result) {
    auto model = std::make_shared<JobPubReqDataModel>();
    if (result.is_object()) {
        // The general read comes first, and the assignments after it then override fields whose
        // server key differs from the model's name, such as "title" for jobname and "salid" for
        // salaryid. A key missing from the answer leaves these two null.
        model->objectFromDictionary(result);
        model->salaryid = result.value("salid", fd::Value());
        model->jobname = result.value("title", fd::Value());
        model->contact = result.value("contactperson", fd::Value());
        model->circleid = ValueReading::intValue(result.value("displocalids", fd::Value()));
        model->infoid = std::to_string(ValueReading::longLongValue(result.value("infoid", fd::Value())));
        // Only the shown names get the comma form, the same one selectedFinishWithType writes. The
        // ids in welfareid keep their "|", which the welfare chooser needs for splitting.
        if (model->welfarestring.is_string())
            model->welfarestring = editReplaced(model->welfarestring.get<std::string>(), "|", ", ");
        // "3000-5000" is shown with the per-month suffix, while the word for "negotiable" stays
        // bare. changeList compares salaryid and not this text, so the suffix never counts as a
        // change.
        if (model->salstring.is_string() && model->salstring.get<std::string>() != "面议")
            model->salstring = model->salstring.get<std::string>() + "/月";
        // The cleaned text goes back into the baseline, so an untouched description equals its row
        // in changeList and is not reported as changed.
        if (isUsableText(model->jobcontent)) model->jobcontent = editCleanedContent(model->jobcontent.get<std::string>());
    }
    // Set before the rows are rebuilt, because publishData reads it. It is set even when the
    // answer was not an object, which also marks the vacancy as loaded.
    editModel = model;
    initListData();
}

// ---- rows

std::shared_ptr<JobSimpleListCellModel> JobEditViewController::publishData(int64_t type) {
    const auto& base = JobPublishMgr::sharePublishManager().jobBaseListData;
    std::shared_ptr<JobPublishCellModel> model;
    // The type serves as the index into the manager's list. For a type beyond its end or an empty
    // slot the row is built from localized texts, so type 11 would use "job_publish_title_11".
    if (type >= 0 && type < static_cast<int64_t>(base.size()) && base[type]) {
        model = JobPublishCellModel::initWithData(*base[type]);
    } else {
        model = std::make_shared<JobPublishCellModel>();
        model->type = type;
        model->title = editText("job_publish_title_" + std::to_string(type));
        model->prompt = editText("job_publish_promp_" + std::to_string(type));
    }
    // Before the vacancy is loaded the row keeps what it was created with. Afterwards a null field
    // gives an absent info, which the row check treats as empty.
    if (editModel) {
        const JobPubReqDataModel& e = *editModel;
        switch (type) {
        case 0:
            model->info = editValueText(e.jobname);
            model->isEdit = true;
            break;
        case 1:
            model->info = editValueText(e.salstring);
            model->info_id = editValueText(e.salaryid);
            break;
        case 2:
            model->info = editValueText(e.welfarestring);
            model->info_id = editValueText(e.welfareid);
            break;
        case 11:
            model->info = editValueText(e.jobtype);
            // Only the texts are filled here. The type record itself reaches userData in
            // selectedFinishWithType, once the user has picked one.
            model->info_id = editValueText(e.jobtypeid);
            break;
        case 3: model->info = editValueText(e.jobcontent); break;
        case 4: model->info = editValueText(e.personnumber); break;
        case 5:
            model->info = editValueText(e.edu);
            model->info_id = editValueText(e.eduid);
            break;
        case 6:
            model->info = editValueText(e.experience);
            model->info_id = editValueText(e.experienceid);
            break;
        case 7:
            model->info = editValueText(e.address);
            model->info_id = editValueText(e.addressid);
            break;
        case 9: model->info = editValueText(e.contact); break;
        case 10: model->info = editValueText(e.phone); break;
        default: break;
        }
    }
    auto row = std::make_shared<JobSimpleListCellModel>();
    row->title = model->title.value_or("");
    row->userData = model;
    return row;
}

void JobEditViewController::initListData() {
    // Typing ends before the rows are replaced. Each call makes new row models, so values entered
    // since the last build are dropped.
    view()->endEditing(true);
    cellTotailHeight = 169;
    listData.clear();
    // The position in the list comes from kEditRowTypes and differs from the type: type 11 sits at
    // index 3 and type 7 at index 8.
    for (int64_t type : kEditRowTypes) listData.push_back(publishData(type));
    cellTotailHeight += 424;
    listView->reloadData();
}

// Finds a row by type rather than by index, since the two differ. Gives null when no row has that
// type.
std::shared_ptr<JobPublishCellModel> JobEditViewController::rowOfType(int64_t type) const {
    for (const auto& row : listData)
        if (auto model = editRowModel(row); model && model->type == type) return model;
    return nullptr;
}

std::shared_ptr<ui::TableViewCell> JobEditViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                               ui::IndexPath path) {
    // A reused cell may still show another row, which is why the row data, the delegate and the
    // layout are all set again below.
    auto cell = std::dynamic_pointer_cast<JobNormalPublishTableViewCell>(table.dequeueReusableCellWithIdentifier(cellIdentify));
    if (!cell) cell = std::make_shared<JobNormalPublishTableViewCell>(cellIdentify);
    if (path.row >= 0 && path.row < static_cast<int>(listData.size())) cell->cellData = listData[path.row];
    cell->delegate = std::shared_ptr<JobNormalPublishTableViewCellDelegate>(
        self(), static_cast<JobNormalPublishTableViewCellDelegate*>(this));
    cell->setNeedsLayout();
    return cell;
}

std::optional<double> JobEditViewController::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
    if (path.row < 0 || path.row >= static_cast<int>(listData.size())) return JobNormalPublishTableViewCell::kRowHeight;
    // The height depends on the row's content, so a changed info needs a table reload to get its
    // new height; the chooser answers below each do one.
    return JobNormalPublishTableViewCell::rowHeightFor(editRowModel(listData[path.row]).get());
}

void JobEditViewController::showInPopup(const std::shared_ptr<ui::ViewController>& chooser) {
    // No title and a height of 0 are given because the chooser sets both itself once its rows are
    // known, as JobWelfareViewController does in showList.
    popView = IMPopupView::initWithViewControllerTitleContentHeight(chooser, std::nullopt, 0);
}

void JobEditViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, true);
    // Closes the keyboard before a chooser opens over the list.
    view()->endEditing(true);
    if (path.row < 0 || path.row >= static_cast<int>(listData.size())) return;
    auto row = editRowModel(listData[path.row]);
    if (!row) return;
    // Must be set before any chooser opens: the answers come back later and are written to this
    // row.
    currentCellData = row;
    auto me = self();
    std::shared_ptr<JobSimpleListDelegate> listDelegate(me, static_cast<JobSimpleListDelegate*>(this));
    switch (row->type) {
    case 1: {
        // Starts on the vacancy's level, as the other choosers mark theirs.
        auto chooser = JobSalaryViewController::initWithDataWithSelectedData({}, row->info_id.value_or(""));
        chooser->jobSimpleListDelegate = listDelegate;
        showInPopup(chooser);
        break;
    }
    case 2: {
        std::vector<std::string> selected;
        // Ids count only when the row also shows a text. Otherwise the chooser gets an empty
        // vector instead of the single empty id that splitting an empty text would give.
        if (JobPublishCellModel::isPresent(row->info_id) && row->hasInfo()) {
            selected = JobWelfareViewController::selectedIdsOf(*row->info_id);
        }
        auto chooser = JobWelfareViewController::initWithDataWithSelectedData({}, selected);
        chooser->jobSimpleListDelegate = listDelegate;
        chooser->setSimpleListType(JobWelfareViewController::kListType);
        showInPopup(chooser);
        break;
    }
    case 11: {
        // The cast gives null until a type record has been stored in the row, and the chooser then
        // opens without a marked choice.
        const auto* chosen = std::any_cast<std::shared_ptr<IMPubJobTypeDataModel>>(&row->userData);
        auto chooser = JobTypeViewController::initWithDataWithSelectedData({}, chosen ? *chosen : nullptr);
        chooser->jobSimpleListDelegate = listDelegate;
        // This number comes back with the answer, where selectedFinishWithType checks it together
        // with the row's type.
        chooser->simpleListType = JobTypeViewController::kListType;
        showInPopup(chooser);
        break;
    }
    case 3: {
        auto editor = JobQuickPublishSummayViewController::initWithSummay(row->info);
        editor->delegate = std::shared_ptr<JobQuickPublishSummayDelegate>(me, static_cast<JobQuickPublishSummayDelegate*>(this));
        if (auto* navigation = navigationController()) navigation->pushViewController(editor, true);
        break;
    }
    case 5:
    case 6: {
        IMUIUtility::showLoading("");
        auto chooser = IMPubChooseSimpleListViewController::initWithData(row->info_id.value_or(""));
        chooser->delegate = std::shared_ptr<IMPubChooseSimpleListDelegate>(me, static_cast<IMPubChooseSimpleListDelegate*>(this));
        showInPopup(chooser);
        // Education asks for list type 206 and experience for 205. The answer carries no list
        // type, so currentCellData alone decides which of the two rows receives it.
        chooser->setSimpleListType(row->type == 5 ? 206 : 205);
        break;
    }
    case 7: {
        // A new record is filled from the loaded vacancy, so the place screen works on its own
        // object and the baseline in editModel stays as loaded.
        auto place = std::make_shared<IMPubAddressDataModel>();
        if (editModel) {
            place->curCoordinate = {ValueReading::doubleValue(editModel->latitude),
                                    ValueReading::doubleValue(editModel->longitude)};
            place->detailAddress = editValueText(editModel->address).value_or("");
        } else {
            place->detailAddress = "";
        }
        showWorkplaceViewController(place);
        break;
    }
    default: break;  // typed in the row
    }
}

void JobEditViewController::showWorkplaceViewController(const std::shared_ptr<IMPubAddressDataModel>& place) {
    auto chooser = IMPubChooseWorkPlaceViewController::initWithTitle("");
    // The starting place and the delegate are set before the push, so both are there when the
    // screen appears. The city question in submitWithDictionary opens the screen the same way.
    chooser->curAddressModel = place;
    chooser->delegate = std::shared_ptr<IMPubChooseWorkPlaceDelegate>(self(), static_cast<IMPubChooseWorkPlaceDelegate*>(this));
    if (auto* navigation = navigationController()) navigation->pushViewController(chooser, true);
}

// ---- chooser answers

void JobEditViewController::selectedFinishWithType(const std::any& data, long type) {
    // An answer is taken only when its list type and the type of the tapped row agree. A salary or
    // job type answer with an unexpected payload leaves the row as it was.
    auto row = currentCellData;
    if (type == JobSalaryViewController::kListType && row && row->type == 1) {
        if (const auto* level = std::any_cast<std::shared_ptr<IMPubSalaryLevelsDataModel>>(&data); level && *level) {
            row->info = (*level)->salstring;
            row->info_id = (*level)->salid;
        }
    } else if (type == JobWelfareViewController::kListType && row && row->type == 2) {
        // Names and ids are joined in the same order: tags 3 "A" and 12 "B" give info "A, B" and
        // info_id "3|12". With no tags both become empty strings, which clears the row and is sent
        // as empty text rather than left out.
        std::string names, ids;
        if (const auto* tags = std::any_cast<std::vector<std::shared_ptr<IMPubWelfareDataModel>>>(&data)) {
            for (const auto& tag : *tags) {
                if (!tag) continue;
                if (!names.empty()) names += ", ";
                if (!ids.empty()) ids += "|";
                names += tag->welfarestring.value_or("");
                ids += tag->welfareid ? std::to_string(*tag->welfareid) : "";
            }
        }
        row->info = names;
        row->info_id = ids;
    } else if (type == JobTypeViewController::kListType && row && row->type == 11) {
        if (const auto* chosen = std::any_cast<std::shared_ptr<IMPubJobTypeDataModel>>(&data); chosen && *chosen) {
            row->info_id = (*chosen)->jobid;
            row->info = (*chosen)->jobtypecontent;
            // Keeping the record lets the type chooser open with this choice the next time.
            row->userData = *chosen;
        }
    }
    listView->reloadData();
}

void JobEditViewController::selectSimpleListWithIdAreaText(const std::string& itemId, const std::string& text) {
    // The row type is not checked here, so the answer goes to whichever row was tapped last.
    if (currentCellData) {
        currentCellData->info = text;
        currentCellData->info_id = itemId;
    }
    listView->reloadData();
}

void JobEditViewController::jobQuickPublishWithSummay(const std::string& summary) {
    if (currentCellData && currentCellData->type == 3) currentCellData->info = summary;
    listView->reloadData();
}

void JobEditViewController::finishWorkPlaceWithDetailModel(const std::shared_ptr<IMPubAddressDataModel>& place) {
    // The picked place replaces the loaded one for the next submit, whichever row is current; the
    // row's text changes only when the work place row is. A null place makes the submit fall back
    // to the loaded coordinates.
    addressModel = place;
    if (currentCellData && currentCellData->type == 7 && place) currentCellData->info = place->detailAddress;
    listView->reloadData();
}

// ---- submitting

std::string JobEditViewController::changeStringSplice(const std::string& list, const std::string& code) {
    // The first code gets no bar: "" and "2" give "2", then "11" gives "2|11".
    return list.empty() ? code : list + "|" + code;
}

// A null base makes submitWithDictionary start from an empty object.
void JobEditViewController::submitClickHandler() { submitWithDictionary(fd::Value()); }

void JobEditViewController::submitDataWithDraftDictionaryWithIndex(const JobPublishCellModel& row, fd::Value& params,
                                                                   int64_t type) {
    // Maps a row to its request keys: the text from info and, for chosen values, the id from
    // info_id. Types without a case add nothing to the request.
    switch (type) {
    case 0: editSetOrRemove(params, "jobname", row.info); break;
    case 1:
        editSetOrRemove(params, "salaryid", row.info_id);
        editSetOrRemove(params, "salstring", row.info);
        break;
    case 2:
        editSetOrRemove(params, "welfareid", row.info_id);
        editSetOrRemove(params, "welfarestring", row.info);
        break;
    case 11:
        editSetOrRemove(params, "jobtypeid", row.info_id);
        editSetOrRemove(params, "jobtype", row.info);
        break;
    case 3: editSetOrRemove(params, "jobcontent", row.info); break;
    case 4: editSetOrRemove(params, "personnumber", row.info); break;
    case 5:
        editSetOrRemove(params, "eduid", row.info_id);
        editSetOrRemove(params, "edu", row.info);
        break;
    case 6:
        editSetOrRemove(params, "experienceid", row.info_id);
        editSetOrRemove(params, "experience", row.info);
        break;
    case 7:
        editSetOrRemove(params, "addressid", row.info_id);
        editSetOrRemove(params, "address", row.info);
        // A place picked on this screen supplies the coordinates and all three area ids together;
        // without one they all come from the loaded vacancy. Mixing the two sources would send ids
        // that do not belong to the coordinates.
        if (addressModel) {
            params["latitude"] = ValueReading::description(fd::Value(addressModel->curCoordinate.latitude));
            params["longitude"] = ValueReading::description(fd::Value(addressModel->curCoordinate.longitude));
            editSetOrRemove(params, "cityid", addressModel->cityId);
            editSetOrRemove(params, "localid", addressModel->areaId);
            editSetOrRemove(params, "circleid", addressModel->bussId);
        } else {
            const fd::Value none;
            editSetOrRemove(params, "latitude", editModel ? editModel->latitude : none);
            editSetOrRemove(params, "longitude", editModel ? editModel->longitude : none);
            editSetOrRemove(params, "cityid", editModel ? editModel->cityid : none);
            editSetOrRemove(params, "localid", editModel ? editModel->localid : none);
            editSetOrRemove(params, "circleid", editModel ? editModel->circleid : none);
        }
        break;
    case 9: editSetOrRemove(params, "contact", row.info); break;
    case 10: editSetOrRemove(params, "phone", row.info); break;
    default: break;
    }
}

std::optional<std::string> JobEditViewController::checkRow(const JobPublishCellModel& row) {
    return jobEditCheckMessage(row.type, row.info);
}

// Lists which fields differ from the loaded vacancy, as numbers joined by "|". The result goes
// only into the click report and does not decide what is sent.
std::string JobEditViewController::changeList(const fd::Value& params) const {
    const JobPubReqDataModel none;
    // Before a vacancy is loaded the comparison runs against an empty model.
    const JobPubReqDataModel& e = editModel ? *editModel : none;
    auto sent = [&](const char* key) { return params.contains(key) ? params.at(key) : fd::Value(); };
    auto differsAsText = [&](const char* key, const fd::Value& loaded) {
        return ValueReading::description(sent(key)) != ValueReading::description(loaded);
    };
    // For ids that are text in the request but may be numbers in the loaded answer; comparing them
    // as integers ignores that difference.
    auto differsAsNumber = [&](const char* key, const fd::Value& loaded) {
        return ValueReading::longLongValue(sent(key)) != ValueReading::longLongValue(loaded);
    };
    // The code of a field is its place in this array plus one, not its row type: a changed salary
    // and phone give "2|11". A new entry belongs at the end, or the later codes shift. The work
    // place counts as changed by its coordinates, not by its address text.
    const bool changed[] = {
        differsAsText("jobname", e.jobname),
        differsAsText("salaryid", e.salaryid),
        differsAsText("personnumber", e.personnumber),
        differsAsNumber("eduid", e.eduid),
        differsAsNumber("experienceid", e.experienceid),
        differsAsText("welfareid", e.welfareid),
        differsAsText("latitude", e.latitude) || differsAsText("longitude", e.longitude),
        differsAsNumber("jobtypeid", e.jobtypeid),
        differsAsText("jobcontent", e.jobcontent),
        differsAsText("contact", e.contact),
        differsAsText("phone", e.phone),
    };
    std::string list;
    for (size_t i = 0; i < std::size(changed); ++i)
        if (changed[i]) list = changeStringSplice(list, std::to_string(i + 1));
    return list;
}

void JobEditViewController::submitWithDictionary(const fd::Value& base) {
    view()->endEditing(true);
    // Works on a copy of the base. Its keys that no row writes go through to the request, while
    // the rows overwrite or remove the ones they share with it.
    fd::Value params = base.is_object() ? base : fd::Value::object();
    const fd::Value none;
    editSetOrRemove(params, "infoid", editModel ? editModel->infoid : none);
    editSetOrRemove(params, "lights", editModel ? editModel->lights : none);
    for (const auto& item : listData) {
        auto row = editRowModel(item);
        if (!row) continue;
        submitDataWithDraftDictionaryWithIndex(*row, params, row->type);
        // The first failing row in display order stops the submit with its message, and the params
        // gathered so far are discarded.
        if (auto message = checkRow(*row)) {
            IMUIUtility::showFailedHintCompletionBlock(*message, nullptr);
            return;
        }
    }
    // Reported only after all rows passed, and before the city question, so it counts even when
    // the user then goes to change the place.
    JobReport::jobPUReportWithDictionary("tjob_xg_fab_click", fd::Value{{"change", changeList(params)}});

    // Asked only when a place was picked on this screen and a current location is known. City ids
    // are compared as integers, with an absent id read from an empty text.
    if (!isChanged && addressModel && loactionAddressModel &&
        ValueReading::textIntValue(addressModel->cityId.value_or("")) !=
            ValueReading::textIntValue(loactionAddressModel->cityId.value_or(""))) {
        std::weak_ptr<JobEditViewController> weak = self();
        // The callback holds a copy of the params, so choosing to go on sends exactly what was
        // checked above.
        IMUIUtility::showYesOrNoAlertViewNoTextTitleMesageCallback(
            editText("job_publish_alert_yes"), editText("job_publish_alert_no"), editText("job_publish_alert_title"),
            editText("job_publish_alert_info"), [weak, params](int index, std::optional<std::string>) {
                auto s = weak.lock();
                if (!s) return;
                if (index == 1) {
                    // Choosing to change the place turns this question off for later submits. Any
                    // other answer leaves the flag alone, so a repeated submit asks again.
                    s->isChanged = true;
                    s->currentCellData = s->rowOfType(7);  // the place then picked goes to the work place
                    // Starts from the picked place if there is one, else from the loaded one.
                    // Nothing is sent on this path: after picking, the user has to press submit
                    // again.
                    auto place = std::make_shared<IMPubAddressDataModel>();
                    if (s->addressModel) {
                        place->curCoordinate = s->addressModel->curCoordinate;
                        place->detailAddress = s->addressModel->detailAddress;
                    } else if (s->editModel) {
                        place->curCoordinate = {ValueReading::doubleValue(s->editModel->latitude),
                                                ValueReading::doubleValue(s->editModel->longitude)};
                        place->detailAddress = editValueText(s->editModel->address);
                    }
                    s->showWorkplaceViewController(place);
                } else {
                    s->submitJob(params);
                }
            });
        return;
    }
    submitJob(params);
}

void JobEditViewController::submitJob(fd::Value params) {
    IMUIUtility::showLoading(kSendingText);
    if (!jobEditProxy) jobEditProxy = std::make_shared<JobPubEditProxy>();
    std::weak_ptr<JobEditViewController> weak = self();
    jobEditProxy->reqJobEditUpdateWithParamReqBlock(params, [weak](const fd::Value& result, const std::string& message,
                                                                   bool success) {
        // Comes before the weak reference is checked, so the loading sign goes away even when the
        // screen is already closed.
        IMUIUtility::hideLoading();
        auto s = weak.lock();
        if (!s) return;
        if (success) {
            if (s->jobMonkeyManager) s->jobMonkeyManager->jobMonkeyKingViewDismiss();
            if (result.is_object() && result.contains("gokuentermsg"))
                IMUIUtility::showOkAlertViewTitleMesageCallback(editText("Confirm"), "",
                                                                ValueReading::description(result["gokuentermsg"]), nullptr);
            JobReport::jobPUReportWithDictionary("tjob_xg_success", fd::Value());
            // The list of vacancies is held weakly and is refreshed only if it still exists.
            if (auto positions = s->jobPositionMgrVC.lock()) positions->refreshTableView();
            // The screen is closed from the hint's completion, so the success message is seen
            // first. The weak reference is locked anew because the screen may have gone by then.
            IMUIUtility::showSucceedHintCompletionBlock(editText("job_edit_success"), [weak] {
                auto screen = weak.lock();
                if (!screen) return;
                if (auto* navigation = screen->navigationController()) navigation->dismissViewController(true);
            });
            return;
        }
        // Any answer that is not an object becomes a null value here, so the refusal is then
        // judged on an otherwise default model.
        auto refusal = IMBaseObjectModel::initWithDictionary<JobPublishFailedModel>(result.is_object() ? result : fd::Value());
        refusal->isAltered = true;
        // Refusals that need a binding go to the manager together with this screen; all others
        // only show the server's message and leave the rows ready for another try.
        if (jobPublishRefusalNeedsBinding(*refusal)) {
            // Created on first need and kept, so a later successful submit can dismiss its view.
            if (!s->jobMonkeyManager) s->jobMonkeyManager = std::make_shared<JobMonkeyKingManager>();
            s->jobMonkeyManager->jobPublishFailManagerResultMsgController(*refusal, message, s);
        } else {
            IMUIUtility::showFailedHintCompletionBlock(message, nullptr);
        }
    });
}

void JobEditViewController::monkeyKingConfirmPressedWithDict(const fd::Value& dict) {
    if (dict.is_object() && dict.contains("phone")) {
        // The phone row must take the new number first. submitWithDictionary writes the row's
        // value over the one in the dictionary, so the old number would otherwise be sent.
        if (auto phone = rowOfType(10)) phone->info = ValueReading::description(dict["phone"]);
        listView->reloadData();
    }
    // The other keys of the dictionary travel along as the base of the request, and all rows are
    // checked again.
    submitWithDictionary(dict);
}

// ---- leaving

void JobEditViewController::backClickhandler() {
    // Leaving is always confirmed, whether or not anything was changed; the screen closes only in
    // actionSheetClickedButtonAtIndex.
    JobReport::jobPUReportWithDictionary("tjob_xg_qux_click", fd::Value());
    view()->endEditing(true);
    auto sheet = std::make_shared<IMActionSheet>(
        editText("job_publish_logout"),
        std::shared_ptr<IMActionSheetDelegate>(self(), static_cast<IMActionSheetDelegate*>(this)), editText("Cancel"),
        std::nullopt, std::vector<std::string>{editText("job_edit_exit")});
    sheet->showInView(view().get());
}

void JobEditViewController::actionSheetClickedButtonAtIndex(IMActionSheet&, int index) {
    // Index 0 is the exit button, the only extra one given to the sheet. Every other index keeps
    // the screen open.
    if (index != 0) return;
    JobReport::jobPUReportWithDictionary("tjob_xg_tuic_click", fd::Value());
    if (auto* navigation = navigationController()) navigation->dismissViewController(true);
}

// ---- typing and the keyboard

void JobEditViewController::textFieldShouldReturn() { view()->endEditing(true); }

void JobEditViewController::textFieldDidEditBegin(int64_t type) {
    // Falls back to the first row when no row has the given type.
    scrollIndex = 0;
    for (size_t i = 0; i < listData.size(); ++i)
        if (auto row = editRowModel(listData[i]); row && row->type == type) {
            scrollIndex = static_cast<int64_t>(i);
            break;
        }
    // When the focus moves from one field to another the keyboard is already up, so the scroll is
    // started from here. Otherwise keyboardWillShow does it after the list has been shortened.
    if (isShowKeyboard) {
        std::weak_ptr<JobEditViewController> weak = self();
        fd::performAfterDelay(this, 0.1, [weak] {
            if (auto s = weak.lock()) s->scrollToIndex();
        });
    }
}

void JobEditViewController::applyScrolling(double keyboardHeight) {
    // The height left for the list: a screen of 667 with a keyboard of 258 leaves 667 - 64 - 258 =
    // 345.
    const double visible = ui::Screen::main().bounds().height() - barHeight() - keyboardHeight;
    if (kContentHeight > visible) {
        listView->setScrollEnabled(true);
    } else {
        // When everything fits, the list goes back to the top before scrolling is turned off;
        // otherwise it could stay stuck at an offset the user cannot undo.
        listView->setContentOffset({0, 0}, true);
        listView->setScrollEnabled(false);
    }
}

void JobEditViewController::keyboardWillShow(const fd::Value& userInfo) {
    auto frame = ui::Keyboard::rectFromUserInfo(userInfo, ui::Keyboard::kFrameEndKey);
    // Without a frame in the notification the keyboard's own height is used, but only for
    // applyScrolling. The list is resized only when a frame was given.
    const double height = frame ? frame->height() : ui::Keyboard::shared().height();
    const double duration = userInfo.is_object() && userInfo.contains(ui::Keyboard::kAnimationDurationKey)
                                ? ValueReading::doubleValue(userInfo[ui::Keyboard::kAnimationDurationKey])
                                : ui::Keyboard::kAnimationDuration;
    // The row being typed in, should the keyboard come before the row's editing news.
    for (auto* cell : listView->visibleCells()) {
        auto* row = dynamic_cast<JobNormalPublishTableViewCell*>(cell);
        if (!row || !row->inputField()->isEditing()) continue;
        if (auto path = listView->indexPathForCell(*row)) scrollIndex = path->row;
    }
    applyScrolling(height);
    const double screenHeight = ui::Screen::main().bounds().height();
    // An end frame that starts at or below the screen's bottom edge covers nothing, so the list
    // keeps its height.
    if (frame && frame->y() < screenHeight && height > 0) {
        auto list = listView;
        const ui::Rect bounds = view()->bounds();
        // The closure holds the list and plain values rather than the screen, so it does not
        // extend the screen's life.
        ui::View::animate(duration, [list, bounds, height] {
            ui::Rect f = list->frame();
            list->setFrame(ui::Rect(f.x(), f.y(), f.width(), bounds.height() - height));
        });
        // The shortened list drops the rows below it, and with them the focus: keep the
        // typed-in row in view at once.
        scrollToIndex(false);
    }
    // The second scroll waits for the end of the animation and works with the list height in force
    // by then.
    std::weak_ptr<JobEditViewController> weak = self();
    fd::performAfterDelay(this, duration, [weak] {
        if (auto s = weak.lock()) s->scrollToIndex();
    });
}

void JobEditViewController::keyboardWillHide(const fd::Value& userInfo) {
    // From now on a newly focused field leaves the scrolling to the next keyboardWillShow.
    isShowKeyboard = false;
    const double duration = userInfo.is_object() && userInfo.contains(ui::Keyboard::kAnimationDurationKey)
                                ? ValueReading::doubleValue(userInfo[ui::Keyboard::kAnimationDurationKey])
                                : ui::Keyboard::kAnimationDuration;
    // With no keyboard the whole height counts again, so this may turn scrolling off and move the
    // list to the top.
    applyScrolling(0);
    auto list = listView;
    const ui::Rect bounds = view()->bounds();
    ui::View::animate(duration, [list, bounds] {
        // The frame is read inside the closure and only its height is replaced, which undoes the
        // shortening done in keyboardWillShow.
        ui::Rect f = list->frame();
        list->setFrame(ui::Rect(f.x(), f.y(), f.width(), bounds.height()));
    });
}

void JobEditViewController::scrollToIndex(bool animated) {
    // Marks the keyboard as up, which textFieldDidEditBegin relies on when the focus moves to
    // another row.
    isShowKeyboard = true;
    const double listHeight = listView->frame().height();
    // Puts the row near the middle of the visible part, counting 43 for each row above it. For
    // index 9 and a list height of 345: 387 + 40 - 151 = 276.
    double y = 43.0 * static_cast<double>(scrollIndex) + 40 - (listHeight - 43) / 2;
    // Rows near the top would give a negative offset, so the view starts at the top for them.
    if (y < 0) y = 0;
    // Keeps the requested area from reaching past the end of the content for the last rows.
    y = std::min(y, kContentHeight - listHeight);
    listView->scrollRectToVisible(ui::Rect(0, y, ui::Screen::main().bounds().width(), listHeight), animated);
}

void JobEditViewController::locationManager(const fd::Value& userInfo) {
    // Only a notification with status 1 replaces the known location; any other keeps the last one
    // for the city comparison in submitWithDictionary.
    if (!userInfo.is_object() || ValueReading::intValue(userInfo.value("status", fd::Value())) != 1) return;
    loactionAddressModel = IMPubAddressDataModelCoding::initWithDictionary(userInfo);
}
