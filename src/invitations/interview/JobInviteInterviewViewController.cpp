/*
 * Runs the form that invites a candidate to an interview, from prefill to the candidate's detail
 * screen. The company profile is requested on creation, and its reply is turned into the record
 * that fills `selectedData` and the rows. Choosers write their results into `selectedData` and the
 * row records, while typed contact and phone stay in the records until submit copies them over.
 * Submit then checks the values, asks for confirmation and sends `selectedData`. Callbacks that
 * may arrive late hold the form weakly.
 */
#include "invitations/interview/JobInviteInterviewViewController.h"

#include "invitations/interview/JobCalendarViewController.h"
#include "invitations/interview/JobInterviewPlace.h"
#include "invitations/model/JobInviteInterviewModel.h"

#include "base/ValueReading.h"
#include "net/report/JobReport.h"
#include "base/screen/ButtonAdditions.h"
#include "foundation/Bundle.h"
#include "foundation/Calendar.h"
#include "foundation/Clock.h"
#include "foundation/DateFormatter.h"
#include "foundation/DelayedCall.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Regex.h"
#include "foundation/Text.h"
#include "publishing/rows/JobPublishCellModel.h"
#include "resumes/candidates/JobCandidateDetailViewController.h"
#include "company/profile/IMCompanyModel.h"
#include "publishing/jobdata/JobFastRecruitProxy.h"
#include "storage/models/IMPubAddressDataModel.h"
#include "storage/models/JobResumeModel.h"
#include "ui/Button.h"
#include "ui/Keyboard.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "widgets/IMUIUtility.h"
#include "widgets/popup/IMPopupView.h"

#include <algorithm>
#include <cmath>

namespace {

// The position in this array is the row index and also the suffix of the title and prompt keys.
// Other methods address rows by number: 1 is the position, 2 the contact, 3 the phone and 4 the
// place, so a new order here must be carried over to them.
constexpr int64_t kInviteRowTypes[] = {1, 0, 9, 10, 7};

std::string inviteText(const std::string& key) { return fd::Bundle::main().localizedString(key, ""); }

void inviteReport(const char* name) { JobReport::jobPUReportWithDictionary(name, fd::Value::object()); }

std::shared_ptr<JobPublishCellModel> inviteRecordOf(const std::shared_ptr<JobSimpleListCellModel>& row) {
    if (!row) return nullptr;
    // Asking through the pointer gives null for a row holding something else, so callers test the
    // result instead of catching an exception.
    auto held = std::any_cast<std::shared_ptr<JobPublishCellModel>>(&row->userData);
    return held ? *held : nullptr;
}

// A usable text of the working dictionary (see JobPublishCellModel::isPresent).
std::optional<std::string> inviteTextOf(const fd::Value& data, const char* key) {
    // A number stored under the key counts as absent here, unlike in `inviteMissingOrEmpty`, which
    // accepts it.
    if (!data.is_object() || !data.contains(key) || !data.at(key).is_string()) return std::nullopt;
    std::optional<std::string> text = data.at(key).get<std::string>();
    return JobPublishCellModel::isPresent(text) ? text : std::nullopt;
}

// Length 0 or missing (any kind of value counts when it is there).
bool inviteMissingOrEmpty(const fd::Value& data, const char* key) {
    if (!data.is_object() || !data.contains(key) || data.at(key).is_null()) return true;
    const auto& v = data.at(key);
    return v.is_string() && v.get<std::string>().empty();
}

}  // namespace

// The loading hint stays up until one of the two company replies hides it. The reply may come
// before or after the view is loaded: `initData` tolerates a missing list, and `viewDidLoad` fills
// the rows again from `lastPositionData`.
std::shared_ptr<JobInviteInterviewViewController> JobInviteInterviewViewController::initWithModel(
    std::shared_ptr<JobResumeModel> model) {
    auto form = std::make_shared<JobInviteInterviewViewController>();
    form->resumeModel = std::move(model);
    IMUIUtility::showLoading("");
    form->companyProxy = std::make_shared<JobCompanyProxy>();
    form->companyProxy->delegate = std::shared_ptr<JobCompanyDelegate>(form, static_cast<JobCompanyDelegate*>(form.get()));
    form->companyProxy->reqGetCompanyInfo();
    return form;
}

std::shared_ptr<JobInviteInterviewViewController> JobInviteInterviewViewController::self() {
    return std::static_pointer_cast<JobInviteInterviewViewController>(shared_from_this());
}

std::string JobInviteInterviewViewController::defaultTimeText(double now) {
    std::string day = fd::DateFormatter("MM月dd日").format(std::floor(now) + 86400);
    // Only the first zero goes: on 4 June this gives "6月05日14时". `interviewMoment` pads the month
    // again when it reads the text.
    if (!day.empty() && day[0] == '0') day.erase(0, 1);
    return day + "14时";
}

// Turns the year-less row text into seconds by completing it to one fixed format. In 2024
// "6月05日14时" becomes "2024年06月05日14时00分". Text that cannot be parsed gives 0, which submit refuses
// because it lies before the current time.
double JobInviteInterviewViewController::interviewMoment(const std::string& time, double now) {
    const fd::Calendar calendar;
    const auto today = calendar.components(now);
    std::string text;
    std::string rest = time;
    int month = 0;
    if (const size_t at = time.find("月"); at != std::string::npos) {
        const std::string before = time.substr(0, at);
        month = static_cast<int>(ValueReading::intValue(fd::Value(before)));
        // Two characters are written as they stand, anything else as a padded number.
        char padded[16];
        std::snprintf(padded, sizeof padded, "%02d月", month);
        text = fd::utf16Length(before) == 2 ? before + "月" : std::string(padded);
        rest = time.substr(at + std::string("月").size());
        if (const size_t second = rest.find("月"); second != std::string::npos) rest = rest.substr(0, second);
    }
    text += rest;
    // The calendar's text may carry minutes while the default text does not, and the parse format
    // needs them.
    if (time.find("分") == std::string::npos) text += "00分";
    // In December a January day lies in the next year.
    const int year = today.year + (today.month == 12 && month == 1 ? 1 : 0);
    const auto moment = fd::DateFormatter("yyyy年MM月d日H时m分").parse(std::to_string(year) + "年" + text);
    return moment ? *moment : 0;
}

bool JobInviteInterviewViewController::isValidPhone(const std::string& phone) {
    // The pattern is compiled once and shared by later calls. If it did not compile, every number
    // would be refused.
    static const auto pattern = fd::Regex::compile(kPhonePattern, fd::Regex::CaseInsensitive);
    return pattern && pattern->containsMatch(phone);
}

void JobInviteInterviewViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    if (auto* nav = navigationController()) nav->navigationBar().setBarTintColor(ui::Color::whiteColor());
    setTitle(inviteText("job_chat_inter_title"));
    const auto screen = ui::Screen::main().bounds();
    listView = ui::make<ui::TableView>(ui::Rect(0, 0, screen.width(), screen.height() - 64), ui::TableViewStyle::Plain);
    auto me = self();
    // These pointers share the form's ownership while pointing at one of its interfaces, which is
    // why the form has to be created through a `shared_ptr`.
    listView->dataSource = std::shared_ptr<ui::TableViewDataSource>(me, static_cast<ui::TableViewDataSource*>(this));
    listView->setDelegate(std::shared_ptr<ui::TableViewDelegate>(me, static_cast<ui::TableViewDelegate*>(this)));
    listView->separatorStyle = ui::TableViewSeparatorStyle::None;
    auto footer = ui::make<ui::View>(ui::Rect(0, 0, screen.width(), kFooterHeight));
    auto submit = ButtonAdditions::imButtonWithYellowColor();
    submit->setFrame(ui::Rect(15, 35, screen.width() - 30, 40));
    submit->setTitle(inviteText("job_chat_inter_submit"));
    // The form's view tree holds the button, so a strong capture in its handler would keep the
    // form alive through itself.
    std::weak_ptr<JobInviteInterviewViewController> weak = me;
    submit->addTarget(this, [weak](ui::Control&) {
        if (auto form = weak.lock()) form->submitClickHandler();
    }, ui::TouchUpInside);
    footer->addSubview(submit);
    listView->setTableFooterView(footer);
    view()->addSubview(listView);
    // The record is null while the company reply is outstanding; the rows then show the default
    // time and their prompts until the reply calls this again.
    initData(lastPositionData);

    auto& center = fd::NotificationCenter::defaultCenter();
    keyboardShowToken_ = center.observe(ui::Keyboard::kWillShowNotification, nullptr, [weak](const fd::Notification& n) {
        if (auto form = weak.lock()) form->keyboardWillShow(n.userInfo);
    });
    keyboardHideToken_ = center.observe(ui::Keyboard::kWillHideNotification, nullptr, [weak](const fd::Notification& n) {
        if (auto form = weak.lock()) form->keyboardWillHide(n.userInfo);
    });
}

void JobInviteInterviewViewController::initData(const std::shared_ptr<JobInviteInterviewModel>& record) {
    listHeight = kListHeight;
    // This has to precede the loop, as `updateListData` reads the contact, phone and address from
    // `selectedData`. Without a record the values chosen so far stay.
    if (record) selectedData = record->selectedData();
    for (size_t i = 0; i < std::size(kInviteRowTypes); ++i) {
        // Each call makes fresh records, so what a row held before is replaced by the prefill.
        // Existing slots are overwritten rather than appended to, which keeps the list at one
        // entry per type when the company reply fills it a second time.
        auto row = std::make_shared<JobPublishCellModel>();
        row->title = inviteText("job_chat_inter_title_" + std::to_string(i));
        row->prompt = inviteText("job_chat_inter_prompt_" + std::to_string(i));
        row->type = kInviteRowTypes[i];
        updateListData(*row);
        auto cell = std::make_shared<JobSimpleListCellModel>();
        cell->title = row->title.value_or("");
        cell->userData = row;
        if (i < listData.size()) listData[i] = cell;
        else listData.push_back(cell);
    }
    if (listView) {
        listView->setScrollEnabled(listHeight > listView->frame().height());
        listView->reloadData();
    }
}

void JobInviteInterviewViewController::updateListData(JobPublishCellModel& row) {
    switch (row.type) {
    case 0:
        if (lastPositionData) {
            row.info = lastPositionData->jobtitle;
            row.info_id = lastPositionData->jobid;
        }
        break;
    case 1:
        // This puts the default back whatever was chosen, so the method must not be used to
        // refresh the time row after a calendar choice.
        row.info = defaultTimeText(fd::clock().now());
        break;
    case 7:
        if (auto address = inviteTextOf(selectedData, "address")) {
            row.info = address;
            row.info_id = selectedData.contains("addressid") ? ValueReading::description(selectedData.at("addressid"))
                                                             : std::string();
        } else {
            // An address that was removed must also clear the row, since this method is called
            // again on the same record after a new place is chosen.
            row.info = std::string();
        }
        break;
    case 9:
    case 10:
        row.isEdit = true;
        // When no text is stored `info` is left as it is, so a fresh record has none and its field
        // shows the prompt.
        if (auto text = inviteTextOf(selectedData, row.type == 9 ? "contactperson" : "phone")) row.info = text;
        break;
    default:
        break;
    }
}

std::shared_ptr<JobPublishCellModel> JobInviteInterviewViewController::rowModel(size_t index) const {
    return index < listData.size() ? inviteRecordOf(listData[index]) : nullptr;
}

// ---- company profile

void JobInviteInterviewViewController::reqCompanyGetSuccess(const std::shared_ptr<IMCompanyModel>& company) {
    // A missing company or an empty conversion becomes an empty object, so the record is still
    // built and the resume's part can be used.
    const fd::Value profile = company ? company->modelToDictionary().value_or(fd::Value::object()) : fd::Value::object();
    // The member is set before the rows are built because the position row reads
    // `lastPositionData` directly, not the argument of `initData`.
    lastPositionData = JobInviteInterviewModel::fromCompanyProfile(profile, resumeModel.get());
    initData(lastPositionData);
    IMUIUtility::hideLoading();
}

void JobInviteInterviewViewController::reqCompanyGetFail(const std::shared_ptr<IMCompanyModel>&) {
    IMUIUtility::hideLoading();
}

// ---- rows

std::shared_ptr<ui::TableViewCell> JobInviteInterviewViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                         ui::IndexPath path) {
    auto cell = std::dynamic_pointer_cast<JobInviteInterviewCell>(table.dequeueReusableCellWithIdentifier(cellIdentify));
    if (!cell) {
        cell = std::make_shared<JobInviteInterviewCell>(cellIdentify);
        cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    }
    cell->fromType = 1;
    cell->delegate = std::shared_ptr<JobInviteInterviewCellDelegate>(self(), static_cast<JobInviteInterviewCellDelegate*>(this));
    // Handing over the shared row lets the cell type into the very record that submit reads later.
    if (path.row >= 0 && size_t(path.row) < listData.size()) cell->setCellData(listData[size_t(path.row)]);
    return cell;
}

void JobInviteInterviewViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    // Ends typing first, so the keyboard is not left over the calendar or the place chooser.
    view()->endEditing(true);
    table.deselectRowAtIndexPath(path, false);
    auto row = path.row >= 0 ? rowModel(size_t(path.row)) : nullptr;
    if (!row) return;
    if (row->type == 1) {
        inviteReport("tjob_zvmsyq_sj_click");
        std::vector<std::string> selection{"1", "14", "0"};
        // An earlier choice replaces the starting selection, so the calendar reopens where it was
        // left. The entries are turned into text one by one because they may be stored as other
        // kinds of values.
        if (timeDictionary.is_object() && timeDictionary.contains("selectdata") && timeDictionary.at("selectdata").is_array()) {
            selection.clear();
            for (const auto& entry : timeDictionary.at("selectdata")) selection.push_back(ValueReading::description(entry));
        }
        auto chooser = JobCalendarViewController::initWithDataWithSelectedData({}, selection);
        chooser->jobSimpleListDelegate = std::shared_ptr<JobSimpleListDelegate>(self(), static_cast<JobSimpleListDelegate*>(this));
        popView = IMPopupView::initWithViewControllerTitleContentHeight(chooser, std::nullopt, 0);
    } else if (row->type == 7) {
        inviteReport("tjob_zvmsyq_msdz_click");
        auto chooser = JobInterviewPlace::chooser(
            selectedData, inviteTextOf(selectedData, "address").value_or(""),
            std::shared_ptr<IMPubChooseWorkPlaceDelegate>(self(), static_cast<IMPubChooseWorkPlaceDelegate*>(this)));
        if (auto* navigation = navigationController()) navigation->pushViewController(chooser, true);
    }
}

void JobInviteInterviewViewController::selectedFinishWithType(const std::any& data, long) {
    const auto* result = std::any_cast<fd::Value>(&data);
    if (!result) return;
    // The whole result is kept: "selectdata" reopens the calendar and "timedata" tells submit that
    // a time was chosen. Without a "timedata" text, submit falls back to the default time.
    timeDictionary = *result;
    const std::string time = result->is_object() && result->contains("timedata") && result->at("timedata").is_string()
                                 ? result->at("timedata").get<std::string>()
                                 : std::string();
    for (const auto& cell : listData)
        if (auto row = inviteRecordOf(cell); row && row->type == 1) {
            row->info = time;
            break;
        }
    selectedData["time"] = time;
    if (listView) listView->reloadData();
}

void JobInviteInterviewViewController::finishWorkPlaceWithDetailModel(const std::shared_ptr<IMPubAddressDataModel>& place) {
    if (!place) return;
    // Storing comes first because `updateListData` takes the row's address from `selectedData`.
    // Only the place row is refreshed, which leaves the chosen time alone.
    JobInterviewPlace::store(selectedData, *place, true);
    if (listData.size() > 4) {
        if (auto row = rowModel(4)) updateListData(*row);
        if (listView) listView->reloadRowsAtIndexPaths({ui::IndexPath{0, 4}});
    }
}

void JobInviteInterviewViewController::selecteFinishWithNameWithId(const std::string& name, const std::string& identifier) {
    if (auto row = rowModel(1)) {
        row->info = name;
        row->info_id = identifier;
    }
    if (listView) listView->reloadData();
}

void JobInviteInterviewViewController::textFieldShouldReturn() { view()->endEditing(true); }

void JobInviteInterviewViewController::textFieldDidEditBegin(int64_t type) {
    inviteReport(type == 10 ? "tjob_zvmsyq_dh_click" : "tjob_zvmsyq_lxr_click");
    // The type is mapped to its row index for scrolling: 9 gives 2 and 10 gives 3. An unknown type
    // falls back to the first row.
    scrollIndex = 0;
    for (size_t i = 0; i < listData.size(); ++i)
        if (auto row = rowModel(i); row && row->type == type) {
            scrollIndex = static_cast<int64_t>(i);
            break;
        }
    // With the keyboard already up, moving to another field has to scroll from here. On first
    // appearance the flag is still false and `keyboardWillShow` scrolls once its animation time
    // has passed.
    if (isShowKeyboard) {
        std::weak_ptr<JobInviteInterviewViewController> weak = self();
        fd::performAfterDelay(this, 0.1, [weak] {
            if (auto form = weak.lock()) form->scrollToIndex();
        });
    }
}

// ---- keyboard

void JobInviteInterviewViewController::applyScrolling(double keyboardHeight) {
    // The keyboard height is subtracted by hand because on showing this runs before the list's
    // frame is shrunk.
    if (listView) listView->setScrollEnabled(listHeight > listView->frame().height() - keyboardHeight);
}

void JobInviteInterviewViewController::scrollToIndex() {
    if (!listView) return;
    const double height = listView->frame().height();
    // Centres the row, then keeps the offset inside the content. With 44 point rows and a 200
    // point list, row 3 asks for 132 - 78 = 54; if the content were 220 high, the limit of 20
    // would win. The inner `max` matters because `std::clamp` is undefined when its upper bound
    // lies below the lower one.
    const double offset = std::clamp(scrollIndex * kRowHeight - (height - kRowHeight) / 2, 0.0,
                                     std::max(0.0, listHeight - height));
    listView->setContentOffset({0, offset}, true);
}

void JobInviteInterviewViewController::keyboardWillShow(const fd::Value& userInfo) {
    if (!listView) return;
    auto frame = ui::Keyboard::rectFromUserInfo(userInfo, ui::Keyboard::kFrameEndKey);
    const double height = frame ? frame->height() : ui::Keyboard::shared().height();
    const double duration = userInfo.is_object() && userInfo.contains(ui::Keyboard::kAnimationDurationKey)
                                ? ValueReading::doubleValue(userInfo.at(ui::Keyboard::kAnimationDurationKey))
                                : ui::Keyboard::kAnimationDuration;
    applyScrolling(height);
    // The list shrinks only when the notification carries a frame that reaches into the screen.
    // The fallback height serves the scrolling decision above and does not resize anything.
    if (frame && frame->y() < ui::Screen::main().bounds().height() && height > 0) {
        auto list = listView;
        const ui::Rect bounds = view()->bounds();
        ui::View::animate(duration, [list, bounds, height] {
            const ui::Rect f = list->frame();
            list->setFrame(ui::Rect(f.x(), f.y(), f.width(), bounds.height() - height));
        });
    }
    std::weak_ptr<JobInviteInterviewViewController> weak = self();
    // Waits for the animation time because `scrollToIndex` calculates with the shrunken frame.
    // Setting the flag only now also keeps `textFieldDidEditBegin` from scrolling against the old
    // height.
    fd::performAfterDelay(this, duration, [weak] {
        if (auto form = weak.lock()) {
            form->scrollToIndex();
            form->isShowKeyboard = true;
        }
    });
}

void JobInviteInterviewViewController::keyboardWillHide(const fd::Value& userInfo) {
    // Cleared before the list check, so a later edit does not take the keyboard for visible.
    isShowKeyboard = false;
    if (!listView) return;
    const double duration = userInfo.is_object() && userInfo.contains(ui::Keyboard::kAnimationDurationKey)
                                ? ValueReading::doubleValue(userInfo.at(ui::Keyboard::kAnimationDurationKey))
                                : ui::Keyboard::kAnimationDuration;
    applyScrolling(0);
    auto list = listView;
    const ui::Rect bounds = view()->bounds();
    // Gives the list the full height of the view again. The block holds the list itself, so it
    // does not depend on the form.
    ui::View::animate(duration, [list, bounds] {
        const ui::Rect f = list->frame();
        list->setFrame(ui::Rect(f.x(), f.y(), f.width(), bounds.height()));
    });
}

// ---- submit

void JobInviteInterviewViewController::submitClickHandler() {
    inviteReport("tjob_zvmsyq_fs_click");
    // The invitation is written key by key below, so it has to be an object even when no company
    // record arrived.
    if (!selectedData.is_object()) selectedData = fd::Value::object();
    std::string time = timeDictionary.is_object() && timeDictionary.contains("timedata") &&
                               timeDictionary.at("timedata").is_string()
                           ? timeDictionary.at("timedata").get<std::string>()
                           : std::string();
    // No calendar choice was made, so the default is worked out for the current day and stored. A
    // chosen time was already put into `selectedData` by `selectedFinishWithType`.
    if (!JobPublishCellModel::isPresent(time)) {
        time = defaultTimeText(fd::clock().now());
        selectedData["time"] = time;
    }
    // Typed text reaches the invitation only here. A record without `info` leaves the prefilled
    // value, whereas an emptied field overwrites it and is then refused below.
    if (auto row = rowModel(2); row && row->info) selectedData["contactperson"] = *row->info;
    if (auto row = rowModel(3); row && row->info) selectedData["phone"] = *row->info;

    if (auto stated = inviteTextOf(selectedData, "time")) {
        const double now = fd::clock().now();
        // Both sides are compared in whole milliseconds, and a time equal to now is refused too. A
        // moment of 1700000000 seconds is sent as the text "1700000000000".
        const auto moment = static_cast<int64_t>(interviewMoment(*stated, now) * 1000);
        if (moment <= static_cast<int64_t>(now * 1000)) {
            IMUIUtility::showFailedHintCompletionBlock("请选择正确面试时间", nullptr);
            return;
        }
        selectedData["datetime"] = std::to_string(moment);
    }

    // The first failed check decides the hint, so the order follows what the user should be told
    // first. The phone is validated only once it is known to exist. The place is judged by the
    // presence of its keys, relying on `JobInterviewPlace::store` to remove a key that has no
    // text.
    const char* failure = nullptr;
    if (inviteMissingOrEmpty(selectedData, "infoid")) failure = "没有邀请职位";
    else if (inviteMissingOrEmpty(selectedData, "contactperson")) failure = "请填写联系人";
    else if (inviteMissingOrEmpty(selectedData, "phone")) failure = "请填写联系电话";
    else if (!isValidPhone(ValueReading::description(selectedData.at("phone")))) failure = "请填写有效电话号码";
    else if (!selectedData.contains("cityid") || !selectedData.contains("localid") || !selectedData.contains("address"))
        failure = "请输入面试地址";
    if (failure) {
        IMUIUtility::showFailedHintCompletionBlock(failure, nullptr);
        return;
    }
    // The number is kept on the resume once the checks pass, before the user has confirmed.
    // `description` is used because the value need not be a text.
    if (resumeModel) resumeModel->entphone = ValueReading::description(selectedData.at("phone"));

    std::weak_ptr<JobInviteInterviewViewController> weak = self();
    IMUIUtility::showYesOrNoAlertViewNoTextTitleMesageCallback(
        "确定", "取消", time + "面试求职者", "客服将在工作日内尽快确认您的面试邀请",
        [weak](int index, std::optional<std::string>) {
            auto form = weak.lock();
            if (!form) return;
            // Index 1 is the confirming button; any other index counts as cancelling and sends
            // nothing, leaving the form open with its values.
            if (index == 1) {
                inviteReport("tjob_zvmsyq_qd_click");
                form->sendInvitation();
            } else {
                inviteReport("tjob_zvmsyq_qx_click");
            }
        });
    view()->endEditing(true);
}

void JobInviteInterviewViewController::sendInvitation() {
    IMUIUtility::showLoading("");
    // The proxy is created on the first sending and kept, so another attempt after a failure uses
    // the same one.
    if (!jobPositionMgrProxy) jobPositionMgrProxy = std::make_shared<JobFastRecruitProxy>();
    std::weak_ptr<JobInviteInterviewViewController> weak = self();
    jobPositionMgrProxy->sendInterviewInvitationReqBlock(selectedData, [weak](const fd::Value& result, bool success) {
        if (auto form = weak.lock()) form->invitationFinished(result, success);
    });
}

void JobInviteInterviewViewController::invitationFinished(const fd::Value& result, bool success) {
    IMUIUtility::hideLoading();
    // Success also needs an object as result; a text result is taken as the message to show, even
    // if the flag says success.
    if (success && result.is_object()) {
        fd::NotificationCenter::defaultCenter().post(kRefreshNotification);
        // Marked before the detail screen is created, so that it is handed a resume already
        // counted as invited.
        if (resumeModel) resumeModel->isinvite = 1;
        auto detail = JobCandidateDetailViewController::initWithModel(resumeModel);
        detail->hidesBottomBarWhenPushed = true;
        if (auto* navigation = navigationController()) navigation->pushViewController(detail, true);
        return;
    }
    // The form stays open with its values, so the user can submit again. A result that is not a
    // text gives the general hint.
    IMUIUtility::showFailedHintCompletionBlock(result.is_string() ? result.get<std::string>() : "请求失败", nullptr);
}

void JobInviteInterviewViewController::backAction() {
    IMBaseViewController::backAction();
    inviteReport("tjob_zvmsyq_fh_click");
}
