/*
 * Shows the interview invitation form, checks the entries and sends them. Each row in listData
 * carries a JobPublishCellModel whose type decides how it is filled, chosen and checked;
 * selectedData holds the contact and place values, and timeDictionary the last chosen time.
 * initData builds the rows once, viewWillAppear then requests one position as the default, and the
 * choosers report through delegate calls that write into the same rows. On submit, checkedQuery
 * turns the rows into a query for the proxy, and sendFinished posts that query as a notification
 * and closes the form. The keyboard handlers share scrollIndex and isShowKeyboard to keep the row
 * being typed in visible.
 */
#include "invitations/interview/JobChatInterViewController.h"

#include "net/report/JobReport.h"
#include "base/screen/ButtonAdditions.h"
#include "base/screen/ColorAdditions.h"
#include "base/ValueReading.h"
#include "chat/screen/IMChatViewController.h"
#include "foundation/Bundle.h"
#include "foundation/DelayedCall.h"
#include "foundation/MainQueue.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Regex.h"
#include "foundation/Text.h"
#include "invitations/interview/JobCalendarViewController.h"
#include "invitations/interview/JobInterviewPlace.h"
#include "publishing/rows/JobPublishCellModel.h"
#include "hub/chat/JobChatProxy.h"
#include "storage/managers/JobPrivateDBManager.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/models/IMZPVipInfoModel.h"
#include "storage/models/JobPositionDataModel.h"
#include "storage/tables/job/JobDBDraftsProxy.h"
#include "ui/Keyboard.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "widgets/IMUIUtility.h"
#include "widgets/popup/IMPopupView.h"

#include <algorithm>

namespace {

// The order on screen: time, position, contact name, phone, place. Other code addresses the
// position as row 1 and the place as row 4, and the localized titles and prompts are numbered by
// index, so a new order has to be carried through to all of them.
constexpr int64_t kChatInterRowTypes[] = {1, 0, 9, 10, 7};
// Takes Latin letters and the characters from 一 to 龥; a digit, a space or a dot makes the name
// fail.
constexpr const char* kChatInterNamePattern = "^[a-zA-Z一-龥]+$";
// Four alternatives: a landline number of 7 or 8 digits not starting with 0 or 1, with optional
// area code and extension; a mobile number of 13, 14, 15, 17 or 18 and nine more digits; 400 or
// 800 and seven more, with optional extension; and 95013 with six to eight more.
constexpr const char* kChatInterPhonePattern =
    "(^(0\\d{2,3})?-?([2-9]\\d{6,7})(-\\d{1,5})?$)|(^([(\\d{3})]|(\\d{0}))?(13|14|15|17|18)\\d{9}$)|"
    "(^(400|800)\\d{7}(-\\d{1,6})?$)|(^(95013)\\d{6,8}$)";

std::string chatInterText(const std::string& key) { return fd::Bundle::main().localizedString(key); }

void chatInterReport(const char* event) { JobReport::jobPUReportWithDictionary(event, fd::Value()); }

std::shared_ptr<JobPublishCellModel> chatInterRecordOf(const std::shared_ptr<JobSimpleListCellModel>& row) {
    if (!row) return nullptr;
    // A row holding another type of user data counts as having no record, since this form of
    // any_cast returns null rather than throwing.
    if (auto model = std::any_cast<std::shared_ptr<JobPublishCellModel>>(&row->userData)) return *model;
    return nullptr;
}

// A value counts when it is a text other than "", "NULL" in any case or "(null)"; numbers
// count as their decimal text.
bool chatInterUsable(const fd::Value* value) {
    if (!value || value->is_null()) return false;
    if (value->is_number()) return true;
    return value->is_string() && JobPublishCellModel::isPresent(value->get<std::string>());
}

const fd::Value* chatInterField(const fd::Value& dictionary, const char* key) {
    // The result points into the dictionary, so it is good only while that dictionary lives and
    // the entry is not changed. A missing key gives a null pointer, but a key with a null value
    // gives a pointer to that value, so callers have to test for both.
    if (!dictionary.is_object()) return nullptr;
    auto it = dictionary.find(key);
    return it != dictionary.end() ? &*it : nullptr;
}

std::optional<std::string> chatInterTextOf(const fd::Value& dictionary, const char* key) {
    const fd::Value* value = chatInterField(dictionary, key);
    if (!chatInterUsable(value)) return std::nullopt;
    return ValueReading::description(*value);
}

bool chatInterMatches(const char* pattern, const std::string& text) {
    // A pattern that does not compile counts as no match, so the entry is refused.
    auto regex = fd::Regex::compile(pattern, fd::Regex::CaseInsensitive);
    return regex && regex->matchesWhole(text);
}

double chatInterDuration(const fd::Value& userInfo) {
    auto it = userInfo.is_object() ? userInfo.find(ui::Keyboard::kAnimationDurationKey) : userInfo.end();
    return it != userInfo.end() && it->is_number() ? it->get<double>() : ui::Keyboard::kAnimationDuration;
}

std::string chatInterUsableOrEmpty(const std::optional<std::string>& text) {
    return JobPublishCellModel::isPresent(text) ? *text : std::string();
}

}  // namespace

void JobChatInterViewController::registerWithChat() {
    // The factory makes a new form each time it is called, so no entries carry over from one form
    // to the next.
    IMChatViewController::registerScreenClass(IMChatViewController::kInterviewFormName,
                                              [] { return std::make_shared<JobChatInterViewController>(); });
}

JobChatInterViewController::~JobChatInterViewController() {
    // State 1 means the position request is still out. The loading indicator belongs to that
    // request and would otherwise stay up after the form is gone.
    if (isLoading == 1) IMUIUtility::hideLoading();
    // The delayed scrolls are filed under this object's address, so they are withdrawn before the
    // address becomes invalid.
    fd::cancelPreviousPerformRequests(this);
}

std::shared_ptr<JobChatInterViewController> JobChatInterViewController::self() {
    return std::static_pointer_cast<JobChatInterViewController>(shared_from_this());
}

// The list's height without a keyboard, from which both keyboard handlers start. A screen 667
// points high gives 603.
double JobChatInterViewController::visibleHeight() const { return ui::Screen::main().bounds().height() - 64; }

void JobChatInterViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    if (auto* nav = navigationController()) nav->navigationBar().setBarTintColor(ui::Color::whiteColor());
    setTitle(chatInterText("job_chat_inter_title"));
    auto me = self();
    initNavigationRightTextButtonActionTarget(chatInterText("Cancel"), &JobChatInterViewController::backCloseHander, me);

    const double width = ui::Screen::main().bounds().width();
    listView = ui::make<ui::TableView>(ui::Rect(0, 0, width, visibleHeight()), ui::TableViewStyle::Plain);
    // These pointers share ownership with the form but point at the base that each role needs.
    listView->dataSource = std::shared_ptr<ui::TableViewDataSource>(me, static_cast<ui::TableViewDataSource*>(this));
    listView->setDelegate(std::shared_ptr<ui::TableViewDelegate>(me, static_cast<ui::TableViewDelegate*>(this)));
    listView->separatorStyle = ui::TableViewSeparatorStyle::None;
    auto footer = ui::make<ui::View>(ui::Rect(0, 0, width, kFooterHeight));
    submitButton = ButtonAdditions::imButtonWithYellowColor();
    submitButton->setFrame(ui::Rect(15, 35, width - 30, 40));
    submitButton->setTitle(chatInterText("job_chat_inter_submit"));
    std::weak_ptr<JobChatInterViewController> weak = me;
    submitButton->addTarget(this, [weak](ui::Control&) {
        if (auto form = weak.lock()) form->submitClickHandler();
    }, ui::TouchUpInside);
    footer->addSubview(submitButton);
    listView->setTableFooterView(footer);
    view()->addSubview(listView);
    // Registered before initData, which ends by reloading the list. initData also relies on
    // listView being built above.
    JobNormalPublishTableViewCell::registerCellClass();
    initData();

    auto& center = fd::NotificationCenter::defaultCenter();
    observers_.push_back(center.observe(ui::Keyboard::kWillShowNotification, nullptr, [weak](const fd::Notification& n) {
        if (auto s = weak.lock()) s->keyboardWillShow(n.userInfo);
    }));
    observers_.push_back(center.observe(ui::Keyboard::kWillHideNotification, nullptr, [weak](const fd::Notification& n) {
        if (auto s = weak.lock()) s->keyboardWillHide(n.userInfo);
    }));
    chatInterReport("tjob_miansbd_show");
}

void JobChatInterViewController::initData() {
    // listData doubles as the mark that the form is set up; a second run would throw away what the
    // user entered.
    if (listData) return;
    listHeight = kListHeight;
    // Starts as an empty object so that lookups find an object even without a draft. The first
    // entry of type 0, if it is an object, replaces it as a whole.
    selectedData = fd::Value::object();
    if (auto jobs = JobPrivateDBManager::create()) {
        auto defaults = jobs->jobDraftsProxy()->getDataWithType(0);
        if (!defaults.empty() && defaults.front().is_object()) selectedData = defaults.front();
    }
    listData.emplace();
    for (size_t i = 0; i < std::size(kChatInterRowTypes); ++i) {
        auto record = std::make_shared<JobPublishCellModel>();
        record->type = kChatInterRowTypes[i];
        record->title = chatInterText("job_chat_inter_title_" + std::to_string(i));
        record->prompt = chatInterText("job_chat_inter_prompt_" + std::to_string(i));
        updateListData(*record);
        auto row = std::make_shared<JobSimpleListCellModel>();
        row->title = record->title.value_or("");
        // The row and later callers of rowModel share this record, so a change made through
        // rowModel needs only a reload to reach the list.
        row->userData = record;
        listData->push_back(std::move(row));
    }
    applyScrolling(0);
    listView->reloadData();
}

void JobChatInterViewController::updateListData(JobPublishCellModel& row) {
    switch (row.type) {
    case 0:
        // On the first fill no position has arrived yet, so the row stays without info until
        // reqPositionListSuccess or the chooser sets it.
        if (lastPositionData) {
            row.info = lastPositionData->jobtitle;
            row.info_id = lastPositionData->jobid;
        }
        break;
    case 1: row.info = std::string(kDefaultTime); break;
    case 7:
        // A null address leaves the row untouched. An address without a usable id still fills the
        // row, with an empty info_id.
        if (auto address = chatInterField(selectedData, "address"); address && !address->is_null()) {
            row.info = ValueReading::description(*address);
            row.info_id = chatInterTextOf(selectedData, "addressid").value_or("");
        }
        break;
    case 9:
    case 10:
        // These two are typed in the row itself, which is why didSelectRowAtIndexPath opens no
        // chooser for them.
        row.isEdit = true;
        if (auto text = chatInterTextOf(selectedData, row.type == 9 ? "contactperson" : "phone")) row.info = *text;
        break;
    default: break;
    }
}

std::shared_ptr<JobPublishCellModel> JobChatInterViewController::rowModel(size_t index) const {
    // Gives null before initData and past the end, so callers can use the fixed indexes 1 and 4
    // and just test the result.
    if (!listData || index >= listData->size()) return nullptr;
    return chatInterRecordOf((*listData)[index]);
}

void JobChatInterViewController::viewWillAppear(bool animated) {
    IMBaseViewController::viewWillAppear(animated);
    // isLoading is 0 before the request, 1 while it is out and 2 after any answer. Coming back
    // from a pushed chooser also lands here, and a second request would overwrite the position
    // just chosen.
    if (isLoading != 0) return;
    IMUIUtility::showLoading("");
    jobPositionMgrProxy = JobPositionMgrProxy::init();
    jobPositionMgrProxy->setDelegate(
        std::shared_ptr<JobPositionMgrProxyDelegate>(self(), static_cast<JobPositionMgrProxyDelegate*>(this)));
    isLoading = 1;
    // Page 1 with a page size of 1, because a single position is enough for the default.
    jobPositionMgrProxy->reqPositionListWithPageNumWithPageSizeWithTypeWithStateWithClass(
        1, 1, JobPositionMgrProxy::kNoFilter, 1, JobPositionMgrProxy::kNoFilter);
}

void JobChatInterViewController::reqPositionListSuccess(const PositionList& list) {
    // An empty answer or a null first entry leaves the position row as it is.
    if (!list.empty() && list.front() && listData && listData->size() > 1) {
        lastPositionData = list.front();
        if (auto row = rowModel(1)) {
            row->info = lastPositionData->jobtitle;
            row->info_id = lastPositionData->jobid;
        }
        listView->reloadData();
    }
    // Set after success and failure alike, so viewWillAppear does not ask again and the destructor
    // leaves the loading indicator alone.
    isLoading = 2;
    IMUIUtility::hideLoading();
}

void JobChatInterViewController::reqPositionErrorWithDataType(const std::string&, const std::string&) {
    // No hint is shown: the position row can still be filled through the chooser.
    isLoading = 2;
    IMUIUtility::hideLoading();
}

// ---- choosers

void JobChatInterViewController::selecteFinishWithNameWithId(const std::string& name, const std::string& id) {
    // Row 1 is the position in kChatInterRowTypes. A typed name arrives with the id "0", which is
    // stored like a listed one.
    if (auto row = rowModel(1)) {
        row->info = name;
        row->info_id = id;
    }
    listView->reloadData();
}

void JobChatInterViewController::selectedFinishWithType(const std::any& data, long) {
    // Data of any other type is ignored, and the earlier choice stays.
    const auto* result = std::any_cast<fd::Value>(&data);
    if (!result) return;
    // Kept whole, because its "selectdata" sets the wheels the next time the time chooser opens.
    timeDictionary = *result;
    if (listData) {
        for (const auto& row : *listData) {
            auto record = chatInterRecordOf(row);
            if (!record || record->type != 1) continue;
            auto text = chatInterField(timeDictionary, "timedata");
            // A dictionary without a time text clears the row, and checkedQuery then fails with
            // the row's prompt.
            record->info = text && text->is_string() ? std::optional<std::string>(text->get<std::string>()) : std::nullopt;
            break;
        }
    }
    listView->reloadData();
}

void JobChatInterViewController::finishWorkPlaceWithDetailModel(const std::shared_ptr<IMPubAddressDataModel>& place) {
    if (!place) return;
    // The place has to be stored first, since updateListData reads the address back out of
    // selectedData.
    JobInterviewPlace::store(selectedData, *place, false);
    if (listData && listData->size() > 4) {
        if (auto row = rowModel(4)) updateListData(*row);
        listView->reloadRowsAtIndexPaths({ui::IndexPath{0, 4}});
    }
}

// ---- table

int JobChatInterViewController::numberOfRowsInSection(ui::TableView&, int) {
    return listData ? static_cast<int>(listData->size()) : 0;
}

std::shared_ptr<ui::TableViewCell> JobChatInterViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                   ui::IndexPath path) {
    auto cell = std::dynamic_pointer_cast<JobNormalPublishTableViewCell>(
        table.dequeueReusableCellWithIdentifier(cellIdentify));
    if (!cell) cell = ui::make<JobNormalPublishTableViewCell>(cellIdentify);
    cell->fromType = 1;
    cell->delegate = std::shared_ptr<JobNormalPublishTableViewCellDelegate>(
        self(), static_cast<JobNormalPublishTableViewCellDelegate*>(this));
    const size_t row = static_cast<size_t>(path.row);
    // Handed over on each pass, since a reused cell still carries another row's data; a row
    // outside the list gets null.
    cell->setCellData(listData && row < listData->size() ? (*listData)[row] : nullptr);
    return cell;
}

void JobChatInterViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    view()->endEditing(true);
    table.deselectRowAtIndexPath(path, false);
    auto row = rowModel(static_cast<size_t>(path.row));
    if (!row) return;
    auto me = self();
    switch (row->type) {
    case 0: {
        chatInterReport("tjob_miansbdjob_click");
        auto chooser = std::make_shared<JobChatInterNameViewController>();
        chooser->delegate = std::shared_ptr<JobChatInterNameDelegate>(me, static_cast<JobChatInterNameDelegate*>(this));
        if (auto* navigation = navigationController()) navigation->pushViewController(chooser, true);
        break;
    }
    case 1: {
        chatInterReport("tjob_miansbdtime_click");
        // On the first opening there is no "selectdata", so the selection stays unset and the
        // wheels start at today and now. After a choice, ["1", "14", "30"] puts them back on the
        // second day, 14 and 30.
        std::optional<std::vector<std::string>> selection;
        if (auto chosen = chatInterField(timeDictionary, "selectdata"); chosen && chosen->is_array()) {
            selection.emplace();
            for (const auto& index : *chosen) selection->push_back(ValueReading::description(index));
        }
        auto chooser = JobCalendarViewController::initWithDataWithSelectedData({}, selection);
        chooser->jobSimpleListDelegate = std::shared_ptr<JobSimpleListDelegate>(me, static_cast<JobSimpleListDelegate*>(this));
        // No title and a height of 0 are passed, because the calendar gives the pop-up its own
        // title and height.
        popView = IMPopupView::initWithViewControllerTitleContentHeight(chooser, std::nullopt, 0);
        break;
    }
    case 7: {
        chatInterReport("tjob_miansbdaddress_click");
        auto address = chatInterField(selectedData, "address");
        // The chooser starts from the place held in selectedData and answers through
        // finishWorkPlaceWithDetailModel.
        auto chooser = JobInterviewPlace::chooser(
            selectedData, address && !address->is_null() ? ValueReading::description(*address) : std::string(),
            std::shared_ptr<IMPubChooseWorkPlaceDelegate>(me, static_cast<IMPubChooseWorkPlaceDelegate*>(this)));
        if (auto* navigation = navigationController()) navigation->pushViewController(chooser, true);
        break;
    }
    default: break;  // typed in the row
    }
}

// ---- submit

JobChatInterViewController::Check JobChatInterViewController::checkedQuery() const {
    // Rows are checked in list order and the first failure returns at once, leaving the query
    // partly filled. The caller therefore has to look at failure before using the query.
    Check check;
    check.query = fd::Value::object();
    // The id keeps the type it has in userData, and is left out when there is none.
    if (auto touid = chatInterField(userData, "userid"); touid && !touid->is_null()) check.query["touid"] = *touid;
    const size_t rows = listData ? listData->size() : 0;
    for (size_t i = 0; i < rows; ++i) {
        auto row = rowModel(i);
        if (!row) continue;
        const bool empty = !row->hasInfo();
        const std::string info = row->info.value_or("");
        const size_t length = fd::utf16Length(info);
        // For a row without a pattern, a non-empty text here means it has failed. With a pattern
        // set, the text is only the message held ready in case the match fails.
        std::string failure;
        const char* pattern = nullptr;
        switch (row->type) {
        case 0:
            if (empty) failure = row->prompt.value_or("");
            // Name and id are added together or not at all.
            if (row->info && JobPublishCellModel::isPresent(row->info) && JobPublishCellModel::isPresent(row->info_id)) {
                check.query["jobname"] = *row->info;
                check.query["jobid"] = *row->info_id;
            }
            break;
        case 1:
            if (empty) failure = row->prompt.value_or("");
            if (row->info) check.query["time"] = info;
            break;
        case 7:
            if (empty) failure = row->prompt.value_or("");
            else if (length < 4 || length > 50) failure = "工作地点只能填写4-50个字";
            if (row->info) check.query["address"] = info;
            break;
        case 9:
            // Length comes first, then the characters: "李" fails for having 1 unit, "A1" has 2 but
            // fails the pattern, and "李雷" passes both.
            if (empty) {
                failure = row->prompt.value_or("");
            } else if (length >= 2 && length <= 6) {
                pattern = kChatInterNamePattern;
                failure = "联系人姓名只能填写汉字和字母";
            } else {
                failure = "联系人只能填写2-6个字";
            }
            if (row->info) check.query["contact"] = info;
            break;
        case 10:
            if (empty) {
                failure = row->prompt.value_or("");
            } else {
                pattern = kChatInterPhonePattern;
                failure = "请填写有效电话号码";
            }
            if (row->info) check.query["phone"] = info;
            break;
        default: break;
        }
        if (pattern ? !chatInterMatches(pattern, info) : !failure.empty()) {
            check.failure = failure;
            return check;
        }
    }

    // The place: the business circle whenever one is held, else the district; "0" for none.
    std::optional<fd::Value> local;
    // The presence of the key decides, not its value: with an empty "circleid" and a "localid" of
    // "12", the query gets "0".
    if (auto circle = chatInterField(selectedData, "circleid")) local = *circle;
    else if (auto district = chatInterField(selectedData, "localid")) local = *district;
    check.query["localid"] = local && chatInterUsable(&*local) ? *local : fd::Value("0");
    for (const char* key : {"latitude", "longitude"}) {
        // Only a missing or null coordinate becomes "0"; anything else is passed on with its type
        // unchanged.
        auto value = chatInterField(selectedData, key);
        check.query[key] = value && !value->is_null() ? *value : fd::Value("0");
    }
    if (lastPositionData) {
        check.query["joburl"] = chatInterUsableOrEmpty(lastPositionData->joburl);
        check.query["murl"] = chatInterUsableOrEmpty(lastPositionData->murl);
        check.query["sal"] = chatInterUsableOrEmpty(lastPositionData->sal);
        check.query["jobtype"] = lastPositionData->jobtype ? std::to_string(*lastPositionData->jobtype) : std::string("0");
    }
    return check;
}

void JobChatInterViewController::submitClickHandler() {
    view()->endEditing(true);
    // Shown before the check, so the early return below has to hide it itself.
    IMUIUtility::showLoading("");
    chatInterReport("tjob_yqbd_fasyq_click");
    Check check = checkedQuery();
    if (check.failure) {
        IMUIUtility::hideLoading();
        IMUIUtility::showFailedHintCompletionBlock(*check.failure, nullptr);
        return;
    }
    // Created at the first submit and kept for another try.
    if (!proxy) proxy = JobChatProxy::create();
    std::weak_ptr<JobChatInterViewController> weak = self();
    // The callback runs after this function has returned, so it carries its own copy of the query.
    fd::Value info = check.query;
    proxy->updateChatInterViewReqBlockWithParams(
        [weak, info](const fd::Value&, bool) {
            if (auto form = weak.lock()) form->sendFinished(info);
        },
        check.query);
}

// Takes the query by value, because the company is added for the notification only and is not part
// of what was sent.
void JobChatInterViewController::sendFinished(fd::Value info) {
    IMUIUtility::hideLoading();
    auto& user = IMMemMgr::sharedInstance();
    std::string company;
    // A missing or empty company name is replaced by the user name, which may itself be empty.
    if (user.zpVipInfo && user.zpVipInfo->companyname && !user.zpVipInfo->companyname->empty())
        company = *user.zpVipInfo->companyname;
    else
        company = user.username.value_or("");
    info["company"] = company;
    // The block holds only the query, so the notification goes out even if the form has been
    // destroyed by then.
    fd::dispatchMain([info] { fd::NotificationCenter::defaultCenter().post(kSendNotification, nullptr, info); });
    backCloseHander();
}

void JobChatInterViewController::backCloseHander() {
    // Dismissing the navigation controller closes everything pushed on it as well; without one the
    // form dismisses itself.
    if (auto* navigation = navigationController()) navigation->dismissViewController(true);
    else dismissViewController(true);
}

// ---- typing and the keyboard

void JobChatInterViewController::textFieldShouldReturn() { view()->endEditing(true); }

void JobChatInterViewController::textFieldDidEditBegin(int64_t type) {
    // Turns the row type into an index: type 10 gives row 3. A type that is not in the list leaves
    // the first row.
    scrollIndex = 0;
    const size_t rows = listData ? listData->size() : 0;
    for (size_t i = 0; i < rows; ++i)
        if (auto row = rowModel(i); row && row->type == type) {
            scrollIndex = static_cast<int64_t>(i);
            break;
        }
    // With the keyboard already up, moving to another field need not bring a new show
    // notification, so the scroll is started from here. Otherwise keyboardWillShow takes care of
    // it.
    if (isShowKeyboard) {
        std::weak_ptr<JobChatInterViewController> weak = self();
        fd::performAfterDelay(this, 0.1, [weak] {
            if (auto s = weak.lock()) s->scrollToIndex();
        });
    }
}

void JobChatInterViewController::applyScrolling(double keyboardHeight) {
    // The list scrolls only when its rows do not fit. If 603 points are visible and the keyboard
    // takes 216, 387 remain: a listHeight of 400 scrolls and one of 380 does not.
    listView->setScrollEnabled(listHeight > visibleHeight() - keyboardHeight);
}

void JobChatInterViewController::keyboardWillShow(const fd::Value& userInfo) {
    auto frame = ui::Keyboard::rectFromUserInfo(userInfo, ui::Keyboard::kFrameEndKey);
    // Without a frame the height is 0, so the list is not shortened, though the delayed scroll at
    // the end still runs.
    const double height = frame ? frame->height() : 0;
    const double duration = chatInterDuration(userInfo);
    // The row being typed in, should the keyboard come before the row's editing news.
    for (auto* cell : listView->visibleCells()) {
        auto* row = dynamic_cast<JobNormalPublishTableViewCell*>(cell);
        if (!row || !row->inputField()->isEditing()) continue;
        if (auto path = listView->indexPathForCell(*row)) scrollIndex = path->row;
    }
    applyScrolling(height);
    // The list shrinks only when the keyboard really covers part of the screen, not when its frame
    // lies at or below the bottom edge.
    if (frame && frame->y() < ui::Screen::main().bounds().height() && height > 0) {
        // The animation holds the list itself, so it does not depend on the form staying alive.
        auto list = listView;
        const double full = visibleHeight();
        ui::View::animate(duration, [list, full, height] {
            ui::Rect f = list->frame();
            list->setFrame(ui::Rect(f.x(), f.y(), f.width(), std::max(0.0, full - height)));
        });
        // The shortened list drops the rows below it, and with them the focus.
        scrollToIndex(false);
    }
    std::weak_ptr<JobChatInterViewController> weak = self();
    // Scrolls once more when the keyboard animation has run its time. Filing the call under this
    // object lets the destructor cancel it.
    fd::performAfterDelay(this, duration, [weak] {
        if (auto s = weak.lock()) s->scrollToIndex();
    });
}

void JobChatInterViewController::keyboardWillHide(const fd::Value& userInfo) {
    // The next textFieldDidEditBegin then leaves the scrolling to keyboardWillShow.
    isShowKeyboard = false;
    applyScrolling(0);
    auto list = listView;
    const double full = visibleHeight();
    ui::View::animate(chatInterDuration(userInfo), [list, full] {
        ui::Rect f = list->frame();
        list->setFrame(ui::Rect(f.x(), f.y(), f.width(), full));
    });
}

void JobChatInterViewController::scrollToIndex(bool animated) {
    // The mark is set here rather than in keyboardWillShow, so it becomes true with the first
    // scroll.
    isShowKeyboard = true;
    const double height = listView->frame().height();
    // Puts the middle of the row at the middle of the list. If rows were 50 high and the list 250,
    // row 4 would give 200 - 100 = 100, and row 1 would give 50 - 100 = -50, which the next line
    // raises to 0.
    double y = kRowHeight * static_cast<double>(scrollIndex) - (height - kRowHeight) / 2;
    // The upper limit keeps the last row from rising above the list's bottom edge. The maximum
    // with 0 has to come last, because listHeight - height is negative when all rows fit.
    y = std::max(0.0, std::min(y, listHeight - height));
    listView->setContentOffset({0, y}, animated);
}
