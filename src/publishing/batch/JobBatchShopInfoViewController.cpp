/*
 * Collects a shop's name, phone, benefits, city, area and address in six rows, checks them and
 * sends them. fromType picks the route: 1 publishes publishData together with the company, other
 * values only update the shop. The rows in listData hold what is shown, while addressModel holds
 * the place that is sent, so the choosers and the location result write to both. A submission
 * caches its fields in IMMemMgr before sending, and the success handlers read that cache to write
 * a draft. After a refusal that needs a binding step, monkeyKingConfirmPressedWithDict sends the
 * form again.
 */
#include "publishing/batch/JobBatchShopInfoViewController.h"

#include "account/binding/JobMonkeyKingManager.h"
#include "base/ValueReading.h"
#include "net/location/IMPubAddressDataModelCoding.h"
#include "net/location/IMPubDictionaryModels.h"
#include "net/location/JobLocationMgr.h"
#include "net/report/JobReport.h"
#include "base/screen/ButtonAdditions.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "foundation/Bundle.h"
#include "foundation/Regex.h"
#include "publishing/batch/JobBatchModel.h"
#include "publishing/manager/JobPublishMgr.h"
#include "publishing/choosers/JobAreaViewController.h"
#include "publishing/choosers/JobWelfareViewController.h"
#include "publishing/support/PublishText.h"
#include "hub/JobMsgManager.h"
#include "company/entries/JobCompanySettingEntry.h"
#include "hub/support/UserValues.h"
#include "services/DeviceIdentifier.h"
#include "storage/managers/JobPrivateDBManager.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/models/IMZPVipInfoModel.h"
#include "storage/models/JobPublishFailedModel.h"
#include "storage/tables/job/JobDBDraftsProxy.h"
#include "ui/Application.h"
#include "ui/ImageView.h"
#include "ui/Image.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/Window.h"
#include "widgets/IMUIUtility.h"
#include "widgets/buttons/IMButtons.h"
#include "widgets/popup/IMPopupView.h"

namespace {

std::string shopText(const char* key) { return fd::Bundle::main().localizedString(key); }

bool shopUsable(const std::optional<std::string>& text) { return text && isUsableText(fd::Value(*text)); }
bool shopPresent(const std::optional<std::string>& text) { return text && !text->empty(); }

bool shopMatches(const char* pattern, const std::string& text) {
    // A pattern that fails to compile counts as no match, so the field check built on it refuses
    // the input rather than letting it through.
    auto regex = fd::Regex::compile(pattern);
    return regex && regex->matchesWhole(text);
}

// Four alternatives: a landline of seven or eight digits starting 2 to 9, with optional area code
// and extension; an 11-digit mobile number starting 13, 14, 15, 17 or 18, with an optional
// three-digit prefix in brackets; 400 or 800 plus seven digits and an optional extension; and
// 95013 plus six to eight digits.
constexpr const char* kShopPhonePattern =
    "(^(0\\d{2,3})?-?([2-9]\\d{6,7})(-\\d{1,5})?$)|(^((\\(\\d{3}\\))|(\\d{0}))?(13|14|15|17|18)\\d{9}$)|"
    "(^(400|800)\\d{7}(-\\d{1,6})?$)|(^(95013)\\d{6,8}$)";
constexpr const char* kShopSavedHint = "企业资料已完善\n 开启QvKestrow-招人一步到位";
// The shop type of the catering tile, which opens this form without one.
constexpr const char* kCateringTypeId = "1";

// The flow's navigation controller goes, then `after` runs.
void shopDismissFlow(ui::ViewController& screen, bool animated, std::function<void()> after) {
    // Without a navigation controller there is nothing to dismiss, yet `after` still runs, because
    // callers put their next step in it, such as the success view.
    auto* navigation = screen.navigationController();
    if (!navigation) {
        if (after) after();
        return;
    }
    if (auto* presenter = navigation->presentingViewController())
        presenter->dismissViewController(animated, std::move(after));
    else
        navigation->dismissViewController(animated, std::move(after));
}

}  // namespace

std::shared_ptr<JobBatchShopInfoViewController> JobBatchShopInfoViewController::initWithShopTypeId(
    const std::string& shopTypeId) {
    auto screen = std::make_shared<JobBatchShopInfoViewController>();
    screen->shopTypeId = shopTypeId;
    // Value 1 selects the publishing route: the Cancel button, the step picture, the submit title
    // and the combined job request all depend on it.
    screen->fromType = 1;
    return screen;
}

// Leaves fromType unset, so the caller may choose one before the view loads; viewDidLoad turns a
// value still missing into 0, the plain shop update.
std::shared_ptr<JobBatchShopInfoViewController> JobBatchShopInfoViewController::init() {
    return std::make_shared<JobBatchShopInfoViewController>();
}

JobBatchShopInfoViewController::~JobBatchShopInfoViewController() {
    stopObserving();
    JobLocationMgr::sharedInstance().releaseObject();
    if (proxy) proxy->setDelegate({});
    if (batchProxy) batchProxy->setDelegate({});
}

// shared_from_this works only once a shared_ptr owns the screen, so this can't be used in a
// constructor. Closures given to the notification center hold the weak form, since a strong one
// would keep the screen alive through its own observer token.
std::weak_ptr<JobBatchShopInfoViewController> JobBatchShopInfoViewController::weakSelf() {
    return std::static_pointer_cast<JobBatchShopInfoViewController>(shared_from_this());
}

void JobBatchShopInfoViewController::setPublishData(const fd::Value& data) {
    // Anything but an array becomes an empty one, so publishData.size() in publishPositionData is
    // a count of jobs and not of an object's keys.
    publishData = data.is_array() ? data : fd::Value::array();
}

std::string JobBatchShopInfoViewController::fromText() const {
    switch (fromType.value_or(0)) {
        case 1: return "103";
        case 2: return "138";
        default: return "116";
    }
}

void JobBatchShopInfoViewController::report(const char* name, bool withFrom) const {
    fd::Value fields = fd::Value::object();
    if (shopTypeId && !shopTypeId->empty()) fields["industry"] = *shopTypeId;
    if (withFrom) fields["from"] = fromText();
    JobReport::jobPUReportWithDictionary(name, fields);
}

std::string JobBatchShopInfoViewController::rowText(size_t index) const {
    if (index >= listData.size()) return "";
    return listData[index]->jobinfo.value_or("");
}

void JobBatchShopInfoViewController::buildRows() {
    struct Spec {
        const char *title, *prompt;
        std::optional<int64_t> lines;
        bool typed, number;
    };
    // The order here is the order of the rows on screen and must agree with the kRow constants,
    // because the rest of the class reaches rows as listData[kRowPhone] and the like. Typed rows
    // are edited in place; the three that are not typed open a chooser when tapped.
    const Spec specs[kRowCount] = {
        {"job_batch_jobinfo_name", "job_batch_jobinfo_nameHolder", 1, true, false},
        {"job_batch_jobinfo_phone", "job_batch_jobinfo_phoneHolder", 1, true, true},
        {"job_batch_jobinfo_welfare", "job_batch_jobinfo_welfareHolder", std::nullopt, false, false},
        {"job_batch_jobinfo_city", "job_batch_jobinfo_cityHolder", std::nullopt, false, false},
        {"job_batch_jobinfo_area", "job_batch_jobinfo_areaHolder", std::nullopt, false, false},
        {"job_batch_jobinfo_address", "job_batch_jobinfo_addressHolder", 2, true, false},
    };
    listData.clear();
    for (const auto& spec : specs) {
        auto row = std::make_shared<JobBatchModel>();
        row->jobtitle = shopText(spec.title);
        row->itemPrompt = shopText(spec.prompt);
        row->lineNum = spec.lines;
        row->isCheck = spec.typed;
        row->isNumberKeyboard = spec.number;
        listData.push_back(row);
    }
}

void JobBatchShopInfoViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    if (!fromType) fromType = 0;
    setTitle(shopText("job_batch_jobinfo_title"));
    report("tjob_plfb_gongszl_show", true);
    const double width = ui::Screen::main().bounds().width();
    // The view lies under the 64-point bar once laid out.
    const double height = viewHeight();
    view()->setBackgroundColor(ui::Color::whiteColor());
    auto weak = weakSelf();
    if (*fromType == 1) {
        initNavigationRightTextButtonActionTarget(shopText("Cancel"), &JobBatchShopInfoViewController::rightClickHandler,
                                                  weak.lock());
        // Added first so that it lies under the other subviews and gets only the taps that miss
        // them, which put the keyboard away.
        bgControl = ui::make<ui::Control>(view()->bounds());
        bgControl->addTarget(this, [this](ui::Control&) { windowResignKeyboard(); }, ui::TouchUpInside);
        view()->addSubview(bgControl);
        auto step = ui::make<ui::ImageView>(ui::Image::named("job_batch_3"));
        const ui::Size size = step->frame().size;
        step->setFrame(ui::Rect((width - size.width) / 2, (kBandHeight - size.height) / 2, size.width, size.height));
        view()->addSubview(step);
    } else {
        auto alert = ui::make<ui::Label>();
        alert->setFont(FontAdditions::imNormalFont());
        alert->setTextColor(ColorAdditions::colorWithHex(0x99928D));
        alert->setText(shopText("job_batch_jobinfo_alert"));
        alert->sizeToFit();
        const ui::Size size = alert->frame().size;
        alert->setFrame(ui::Rect(15, (kBandHeight - size.height) / 2, std::min(size.width, width - 30), size.height));
        view()->addSubview(alert);
    }

    listView = ui::make<ui::TableView>(ui::Rect(0, kBandHeight, width, height - kBandHeight - kListBottom),
                                       ui::TableViewStyle::Grouped);
    listView->setBackgroundColor(ColorAdditions::colorWithHex(0xF8F9FA));
    listView->dataSource = std::static_pointer_cast<ui::TableViewDataSource>(weak.lock());
    listView->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(weak.lock()));
    view()->addSubview(listView);

    submitBtn = ButtonAdditions::imButtonWithYellowColor();
    // On a 667-point screen viewHeight() gives 603, so the button runs from 553 to 593 and 10
    // points stay free below it.
    submitBtn->setFrame(ui::Rect(30, height - 50, width - 60, 40));
    submitBtn->setTitle(shopText(*fromType == 1 ? "job_batch_jobinfo_submit" : "Confirm"), ui::StateNormal);
    submitBtn->addTarget(this, [this](ui::Control&) { submitClickHandler(); }, ui::TouchUpInside);
    view()->addSubview(submitBtn);

    // Rows must exist before the location is looked at: updateAddressData gives up while listData
    // is shorter than kRowCount.
    buildRows();

    auto& location = JobLocationMgr::sharedInstance();
    if (location.locationStatus() == JobLocationMgr::kFinished && location.locationData()) {
        // A copy, because the choosers and publishPositionData change this model and the location
        // manager's own data must stay as located.
        addressModel = std::make_shared<IMPubAddressDataModel>(*location.locationData());
        updateAddressData();
    } else {
        // Subscribed before startLocation, so a result posted during that call is not missed. The
        // subscription ends when the screen first disappears, as viewWillAppear renews only the
        // keyboard observers.
        location_ = fd::NotificationCenter::defaultCenter().observe(
            JobLocationMgr::kNotificationName, nullptr, [weak](const fd::Notification& n) {
                if (auto self = weak.lock()) self->locationManager(n);
            });
        auto current = location.startLocation();
        if (current) addressModel = std::make_shared<IMPubAddressDataModel>(*current);
        listView->reloadData();
    }
}

void JobBatchShopInfoViewController::viewWillAppear(bool animated) {
    IMBaseViewController::viewWillAppear(animated);
    auto weak = weakSelf();
    auto& center = fd::NotificationCenter::defaultCenter();
    // These run on the did-show and did-hide notifications despite the handlers' names, so the
    // list is resized once the keyboard has finished moving.
    keyboardShow_ = center.observe(ui::Keyboard::kDidShowNotification, nullptr, [weak](const fd::Notification& n) {
        if (auto self = weak.lock()) self->keyboardWillShow(n);
    });
    keyboardHide_ = center.observe(ui::Keyboard::kDidHideNotification, nullptr, [weak](const fd::Notification&) {
        if (auto self = weak.lock()) self->keyboardWillHide();
    });
}

void JobBatchShopInfoViewController::viewWillDisappear(bool animated) {
    IMBaseViewController::viewWillDisappear(animated);
    stopObserving();
    // With the observers gone the hide notification won't arrive any more, so the list's full
    // height and the keyboard flags are restored by hand.
    if (isKeyboardShow) keyboardWillHide();
}

void JobBatchShopInfoViewController::stopObserving() {
    location_.reset();
    keyboardShow_.reset();
    keyboardHide_.reset();
}

// ---- list

int JobBatchShopInfoViewController::numberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(listData.size());
}

std::optional<double> JobBatchShopInfoViewController::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
    return path.row == kRowAddress ? 60 : 43;
}

std::shared_ptr<ui::TableViewCell> JobBatchShopInfoViewController::cellForRowAtIndexPath(ui::TableView&,
                                                                                        ui::IndexPath path) {
    auto cell = JobBatchEditTableViewCell::create("JobBatchEditTableViewCell");
    if (path.row < 0 || static_cast<size_t>(path.row) >= listData.size()) return cell;
    const auto& row = listData[path.row];
    cell->endEditing(true);
    cell->delegate = std::static_pointer_cast<JobBatchShopInfoViewController>(shared_from_this());
    cell->initWithData(row);
    if (row->isCheck) {
        cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
        cell->accessoryType = ui::TableViewCellAccessoryType::None;
    } else {
        cell->accessoryType = ui::TableViewCellAccessoryType::DisclosureIndicator;
    }
    return cell;
}

void JobBatchShopInfoViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, true);
    if (path.row < 0 || static_cast<size_t>(path.row) >= listData.size()) return;
    const auto& row = listData[path.row];
    const std::string title = row->jobtitle.value_or("");
    auto self = std::static_pointer_cast<JobBatchShopInfoViewController>(shared_from_this());
    // Rows are recognised by their localized title, not by index, so the titles must differ from
    // each other in every language or a tap opens the wrong chooser.
    if (title == shopText("job_batch_jobinfo_city")) {
        windowResignKeyboard();
        auto chooser = std::make_shared<IMPubChooseCityViewController>();
        if (shopPresent(row->jobinfo)) chooser->locatedCityName = *row->jobinfo;
        chooser->delegate = std::static_pointer_cast<IMPubChooseCityDelegate>(self);
        popUpView = IMPopupView::initWithViewControllerTitleContentHeight(chooser, title, 0);
        popUpView->popupView();
    } else if (title == shopText("job_batch_jobinfo_area")) {
        if (!addressModel || !shopPresent(addressModel->cityId)) {
            IMUIUtility::showFailedHintCompletionBlock(shopText("company_error_city"), nullptr);
            return;
        }
        windowResignKeyboard();
        auto chooser = JobAreaViewController::initWithDataWithSelectedData({}, addressModel);
        chooser->setCityId(*addressModel->cityId);
        chooser->simpleListType = JobAreaViewController::kListType;
        chooser->jobSimpleListDelegate = std::static_pointer_cast<JobSimpleListDelegate>(self);
        popUpView = IMPopupView::initWithViewControllerTitleContentHeight(chooser, std::nullopt, 0);
    } else if (title == shopText("job_batch_jobinfo_welfare")) {
        windowResignKeyboard();
        std::vector<std::string> selected;
        // The ids saved at the last choice, in the form 3|5, go back to the chooser as its
        // selection. An unusable value starts it with none selected.
        if (shopUsable(listData[kRowWelfare]->jobid)) {
            selected = JobWelfareViewController::selectedIdsOf(*listData[kRowWelfare]->jobid);
        }
        auto chooser = JobWelfareViewController::initWithDataWithSelectedData({}, selected);
        chooser->setSimpleListType(JobWelfareViewController::kListType);
        chooser->jobSimpleListDelegate = std::static_pointer_cast<JobSimpleListDelegate>(self);
        popUpView = IMPopupView::initWithViewControllerTitleContentHeight(chooser, std::nullopt, 0);
    } else {
        windowResignKeyboard();
    }
}

// ---- choosers

void JobBatchShopInfoViewController::selectedFinishWithType(const std::any& data, long type) {
    // Both list choosers report here and type tells them apart; it also fixes what std::any should
    // hold. The pointer form of any_cast gives null on a mismatch instead of throwing.
    if (type == JobWelfareViewController::kListType) {
        const auto* tags = std::any_cast<std::vector<std::shared_ptr<IMPubWelfareDataModel>>>(&data);
        std::string names, ids;
        if (tags) {
            for (const auto& tag : *tags) {
                if (!tag) continue;
                const std::string id = tag->welfareid ? std::to_string(*tag->welfareid) : "";
                // Names are joined for display and ids for sending: tags 3 A and 5 B give "A, B"
                // and "3|5". If the first tag, A, has no id, the ids become "|5", so each id keeps
                // the position of its name.
                names += (names.empty() && ids.empty() ? "" : ", ") + tag->welfarestring.value_or("");
                ids += (ids.size() || names.size() > tag->welfarestring.value_or("").size() ? "|" : "") + id;
            }
        }
        auto& row = listData[kRowWelfare];
        // Choosing nothing unsets both fields rather than emptying them, so publishPositionData
        // leaves welfareid out of the request.
        if (!tags || tags->empty()) {
            row->jobinfo.reset();
            row->jobid.reset();
        } else {
            row->jobinfo = names;
            row->jobid = ids;
        }
        if (listView) listView->reloadData();
        return;
    }
    if (type != JobAreaViewController::kListType) return;
    const auto* chosen = std::any_cast<std::shared_ptr<IMPubAddressDataModel>>(&data);
    if (!chosen || !*chosen) return;
    if (addressModel && (*chosen)->curCoordinate == addressModel->curCoordinate) return;
    // The old city is saved before the model is replaced, because the chosen area may come without
    // one. In that case it is put back into both the row and the new model, since
    // publishPositionData refuses a model without cityId.
    std::optional<std::string> cityId, cityName;
    if (addressModel) cityId = addressModel->cityId, cityName = addressModel->cityName;
    addressModel = *chosen;
    auto& city = listData[kRowCity];
    if (shopPresent(addressModel->cityId)) {
        city->jobid = addressModel->cityId;
        city->jobinfo = addressModel->cityName;
    } else {
        city->jobid = cityId;
        city->jobinfo = cityName;
        addressModel->cityId = cityId;
        addressModel->cityName = cityName;
    }
    const std::string areaName = addressModel->areaName.value_or("");
    // Equal ids mean the choice stops at the area, so only its name is shown; with area A and a
    // different bussName B the row reads A-B.
    const std::string areaText =
        addressModel->areaId == addressModel->bussId ? areaName : areaName + "-" + addressModel->bussName.value_or("");
    listData[kRowArea]->jobid = addressModel->bussId;
    listData[kRowArea]->jobinfo = areaText;
    if (listView) listView->reloadData();
}

void JobBatchShopInfoViewController::selectCityWithIdCityName(const std::string& cityId, const std::string& cityName) {
    auto& city = listData[kRowCity];
    auto& user = IMMemMgr::sharedInstance();
    // Leaving one city for another makes the shown area meaningless, so the area row is cleared
    // and the located city in IMMemMgr follows the choice. A first choice, with no earlier id,
    // skips this.
    if (shopPresent(city->jobid) && *city->jobid != cityId) {
        user.locatedCity = cityName;
        user.locatedArea.reset();
        listData[kRowArea]->jobid.reset();
        listData[kRowArea]->jobinfo.reset();
    }
    city->jobid = cityId;
    city->jobinfo = cityName;
    if (!addressModel) addressModel = std::make_shared<IMPubAddressDataModel>();
    addressModel->cityId = cityId;
    addressModel->cityName = cityName;
    // Without a bussId, publishPositionData stops and asks for an area, so a request can't pair
    // the new city with ids of an earlier area.
    addressModel->areaId.reset(), addressModel->areaName.reset(), addressModel->areaPinyin.reset();
    addressModel->bussId.reset(), addressModel->bussName.reset(), addressModel->bussPinyin.reset();
    if (listView) listView->reloadData();
}

// ---- location

void JobBatchShopInfoViewController::updateAddressData() {
    if (!addressModel || listData.size() < kRowCount) return;
    auto& user = IMMemMgr::sharedInstance();
    auto& city = listData[kRowCity];
    auto& area = listData[kRowArea];
    // City and area are filled only while their rows hold no id, so a location result doesn't
    // replace what has been chosen.
    if (!shopPresent(city->jobid)) {
        city->jobid = addressModel->areaId;
        city->jobinfo = addressModel->cityName;
        user.locatedCity = addressModel->cityName;
    }
    if (!shopPresent(area->jobid) && city->jobid == addressModel->areaId) {
        const std::string text = addressModel->areaName.value_or("") + "-" + addressModel->bussName.value_or("");
        area->jobid = addressModel->bussId;
        area->jobinfo = text;
        user.locatedArea = text;
    }
    listData[kRowAddress]->jobinfo = addressModel->detailAddress;
    if (listView) listView->reloadData();
}

void JobBatchShopInfoViewController::locationManager(const fd::Notification& notification) {
    const fd::Value& info = notification.userInfo;
    if (!info.is_object()) return;
    const auto status = info.find("status");
    if (status == info.end() || ValueReading::intValue(*status) != JobLocationMgr::kFinished) return;
    // A usable city, whether chosen by hand or set earlier, wins over a late location result.
    if (addressModel && shopUsable(addressModel->cityId)) return;
    addressModel = IMPubAddressDataModelCoding::initWithDictionary(info);
    if (!addressModel) return;
    const auto latitude = info.find("latitude"), longitude = info.find("longitude");
    if (latitude != info.end()) addressModel->curCoordinate.latitude = ValueReading::doubleValue(*latitude);
    if (longitude != info.end()) addressModel->curCoordinate.longitude = ValueReading::doubleValue(*longitude);
    updateAddressData();
}

// ---- checks

bool JobBatchShopInfoViewController::checkCompanyName(const std::string& text) {
    const char* failure = nullptr;
    // The first failing rule picks the hint. Empty text has its own; a length outside 2 to 50
    // characters gives companyname1; anything other than word characters, the listed Chinese
    // range, brackets and spaces gives companyname2. So a single letter ends in companyname1, and
    // AB# passes the length rule but ends in companyname2.
    if (text.empty()) failure = "job_batch_jobinfo_companyname0";
    else if (!shopMatches("^[\\s\\S]{2,}$", text) || !shopMatches("^(.){2,50}$", text))
        failure = "job_batch_jobinfo_companyname1";
    else if (!shopMatches("^[\\w\\u4e00-\\u9fa5()（）  ]*$", text))
        failure = "job_batch_jobinfo_companyname2";
    if (!failure) return true;
    IMUIUtility::showFailedHintCompletionBlock(shopText(failure), nullptr);
    return false;
}

bool JobBatchShopInfoViewController::checkPhone(const std::string& text) {
    const char* failure = nullptr;
    if (text.empty()) failure = "job_batch_jobinfo_phone0";
    else if (!shopMatches(kShopPhonePattern, text)) failure = "job_batch_jobinfo_phone1";
    if (!failure) return true;
    IMUIUtility::showFailedHintCompletionBlock(shopText(failure), nullptr);
    return false;
}

bool JobBatchShopInfoViewController::checkAddress(const std::string& text) {
    const char* failure = nullptr;
    // The length must be 4 to 50 characters, so a 3-character address gives address1; unlike the
    // name, there is no separate rule for which characters may appear.
    if (text.empty()) failure = "job_batch_jobinfo_address0";
    else if (!shopMatches("^[\\s\\S]{4,}$", text) || !shopMatches("^(.){4,50}$", text))
        failure = "job_batch_jobinfo_address1";
    if (!failure) return true;
    IMUIUtility::showFailedHintCompletionBlock(shopText(failure), nullptr);
    return false;
}

// ---- submit

void JobBatchShopInfoViewController::submitClickHandler() {
    // A name or phone still being typed is stored by its field when editing ends.
    windowResignKeyboard();
    report("tjob_plfb_gszl_woyzr_click", true);
    publishPositionData(nullptr);
}

void JobBatchShopInfoViewController::publishPositionData(const fd::Value& extra) {
    if (listData.size() < kRowCount) return;
    const std::string name = rowText(kRowName), phone = rowText(kRowPhone);
    // Checks run in the order name, phone, city, area, address, and the first failure shows one
    // hint and ends the attempt. Benefits are optional. The loading view comes up only after the
    // checks pass, so a form stopped here has nothing to hide.
    if (!checkCompanyName(name) || !checkPhone(phone)) return;
    const auto welfareId = listData[kRowWelfare]->jobid;
    if (!addressModel || !shopPresent(addressModel->cityId)) {
        IMUIUtility::showFailedHintCompletionBlock(shopText("job_batch_jobinfo_cityF"), nullptr);
        return;
    }
    if (!shopPresent(addressModel->bussId)) {
        IMUIUtility::showFailedHintCompletionBlock(shopText("job_batch_jobinfo_areaF"), nullptr);
        return;
    }
    const std::string address = rowText(kRowAddress);
    if (!checkAddress(address)) return;
    IMUIUtility::showLoading(shopText("company_update_loading"));
    // A missing areaId falls back to the city, so a model with cityId 1 and no area sends localid
    // 1. This also makes the dereference for localid below valid. The fallback is stored in the
    // model, not just in the request.
    if (!shopPresent(addressModel->areaId)) addressModel->areaId = addressModel->cityId;

    // Extra keys go in first and the form's own keys are written over them, so a shared key such
    // as phone takes the row's value.
    fd::Value company = extra.is_object() ? extra : fd::Value::object();
    company["companyname"] = name;
    company["phone"] = phone;
    company["address"] = address;
    company["entname"] = name;
    company["cityid"] = *addressModel->cityId;
    company["localid"] = *addressModel->areaId;
    company["sqid"] = *addressModel->bussId;
    const float longitude = static_cast<float>(addressModel->curCoordinate.longitude);
    const float latitude = static_cast<float>(addressModel->curCoordinate.latitude);
    // A coordinate of 0 stands for an unknown one and is left out; the two are tested apart, so
    // one can be sent without the other.
    if (longitude != 0) company["longitude"] = longitude;
    if (latitude != 0) company["latitude"] = latitude;
    if (shopTypeId) company["typeid"] = *shopTypeId;
    // Opened by the catering shop type, which the company keeps as its type as any other.
    else if (fromType.value_or(0) == 2) company["typeid"] = kCateringTypeId;
    if (welfareId) company["welfareid"] = *welfareId;
    company["appmac"] = fd::DeviceIdentifier::value();

    // The cached copy can carry the welfare names as well, which the form doesn't add to the
    // request. It is written before sending because cacheCompanyInfo reads it once the reply says
    // the shop is saved.
    fd::Value cached = company;
    if (shopPresent(listData[kRowWelfare]->jobinfo)) cached["welfarestring"] = *listData[kRowWelfare]->jobinfo;
    IMMemMgr::sharedInstance().batchShopInfo = cached;

    auto self = std::static_pointer_cast<JobBatchShopInfoViewController>(shared_from_this());
    if (fromType.value_or(0) == 1) {
        if (!proxy) {
            proxy = JobPublishProxy::create();
            proxy->setDelegate(std::static_pointer_cast<JobPublishUpdateDelegate>(self));
        }
        const auto& vip = IMMemMgr::sharedInstance().zpVipInfo;
        const bool member = vip && ValueReading::longLongValue(vip->isvip) == 1;
        // Remembered at sending time for the success report, so three jobs are reported as "3"
        // even if publishData changes before the reply.
        jobCount_ = publishData.size();
        proxy->reqJobQuickPublishUpdateWithDataWithCompanyDataCheckTypeSourceSourceid(
            publishData, company, JobPublishProxy::kCheckBatch, JobPublishProxy::sourceForMember(member), kSourceID);
        return;
    }
    if (!batchProxy) {
        batchProxy = JobBatchProxy::create();
        batchProxy->setDelegate(std::static_pointer_cast<JobBatchDelegate>(self));
    }
    batchProxy->reqJobBatchUpadateWithData(company);
}

void JobBatchShopInfoViewController::updateVipInfo() {
    auto& user = IMMemMgr::sharedInstance();
    if (!user.zpVipInfo) user.zpVipInfo = std::make_shared<IMZPVipInfoModel>();
    user.zpVipInfo->createqy = 1;
    user.zpVipInfo->companyname = rowText(kRowName);
    user.zpVipInfo->phone = rowText(kRowPhone);
    isUpdate = true;
}

void JobBatchShopInfoViewController::cacheCompanyInfo() {
    auto database = JobPrivateDBManager::create();
    if (!database) return;
    auto drafts = database->jobDraftsProxy();
    // Writes a draft only if there is none of type 0, so details already saved are not overwritten
    // by this form.
    if (!drafts || drafts->getDataCountWithType(0) > 0) return;
    const fd::Value& info = IMMemMgr::sharedInstance().batchShopInfo;
    fd::Value draft = fd::Value::object();
    draft["addressid"] = 1;
    auto copy = [&](const char* from, const char* to) {
        if (!info.is_object()) return;
        // Absent and null values are skipped, so the draft has no key for, say, a longitude that
        // was 0 and therefore not cached.
        const auto value = info.find(from);
        if (value != info.end() && !value->is_null()) draft[to] = *value;
    };
    for (const char* key : {"address", "cityid", "localid", "longitude", "latitude", "welfareid", "welfarestring", "phone"})
        copy(key, key);
    // The same value under another key: the request names it sqid, the draft circleid.
    copy("sqid", "circleid");
    draft["type"] = 0;
    drafts->insert_DraftsData(draft);
}

void JobBatchShopInfoViewController::afterCompanySaved(const fd::Value& result) {
    auto& user = IMMemMgr::sharedInstance();
    user.companyChangedFlag = true;
    JobMsgManager::shareMsgManager().isChangeName = true;
    auto& manager = JobPublishMgr::sharePublishManager();
    // The flag starts at 1 and drops to 0 only when the reply has companyper and it reads as 0; a
    // reply that lacks the key, or isn't an object, leaves 1.
    manager.setCompanyPercentFlag(1);
    if (result.is_object()) {
        const auto per = result.find("companyper");
        if (per != result.end() && ValueReading::intValue(*per) == 0) manager.setCompanyPercentFlag(0);
        const auto percent = result.find("companypercent");
        if (percent != result.end() && !percent->is_null())
            storeUserValue("Job_CompanyInfo_per",
                           percent->is_string() ? percent->get<std::string>() : ValueReading::description(*percent));
    }
}

void JobBatchShopInfoViewController::jobQuickPublishUpdateSuccess(const fd::Value& result) {
    JobReport::jobPUReportWithDictionary("tjob_plfb_success", fd::Value{{"jobnum", std::to_string(jobCount_)}});
    if (jobMonkeyManager) jobMonkeyManager->jobMonkeyKingViewDismiss();
    const bool hasResult = result.is_object();
    if (hasResult && result.contains("gokuentermsg"))
        IMUIUtility::showOkAlertViewTitleMesageCallback(shopText("Confirm"), "",
                                                        ValueReading::description(result["gokuentermsg"]), nullptr);
    auto& manager = JobPublishMgr::sharePublishManager();
    manager.setFromType(103);
    // Company data is brought up to date before the next screen opens: the membership record
    // first, then the draft, then the changed flags.
    updateVipInfo();
    cacheCompanyInfo();
    afterCompanySaved(result);
    IMUIUtility::hideLoading();
    if (hasResult && result.contains("Jobid")) {
        const fd::Value& ids = result["Jobid"];
        if (ids.is_string()) {
            std::string text = ids.get<std::string>();
            // Spaces are stripped from a list sent as text, so "12, 34" becomes "12,34"; ids in
            // another form are handed on untouched.
            text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
            manager.showPreferViewController(fd::Value(text));
        } else {
            manager.showPreferViewController(ids);
        }
        return;
    }
    showJobBatchResult();
}

void JobBatchShopInfoViewController::showJobBatchResult() {
    // The success view is shown from the completion, once the flow has gone. The closure captures
    // nothing of this screen, so it can still run after the screen is released.
    shopDismissFlow(*this, false, [] { JobPublishMgr::sharePublishManager().showPublishSucceedView(); });
}

void JobBatchShopInfoViewController::refusal(const fd::Value& result, const std::string& message, bool publish) {
    JobPublishFailedModel failed;
    failed.objectFromDictionary(result);
    // Failures of both routes come here. One that needs binding is handed to a manager kept for
    // later refusals, with no hint and no failure report from this screen; the others hide the
    // loading view and show the message.
    if (jobPublishRefusalNeedsBinding(failed)) {
        if (!jobMonkeyManager) jobMonkeyManager = std::make_shared<JobMonkeyKingManager>();
        jobMonkeyManager->jobPublishFailManagerResultMsgController(
            failed, message, std::static_pointer_cast<IMBaseViewController>(shared_from_this()));
        return;
    }
    if (publish) JobReport::jobPUReportWithDictionary("tjob_fa_failed", fd::Value::object());
    IMUIUtility::hideLoading();
    IMUIUtility::showFailedHintCompletionBlock(message, nullptr);
}

void JobBatchShopInfoViewController::jobQuickPublishUpdateFailResultMsg(const fd::Value& result,
                                                                       const std::string& message) {
    refusal(result, message, true);
}

void JobBatchShopInfoViewController::reqJobBatchShopUpdateSuccess(const fd::Value& result) {
    updateVipInfo();
    cacheCompanyInfo();
    afterCompanySaved(result);
    IMUIUtility::hideLoading();
    // For fromType 2 the whole flow closes and the hint appears afterwards. Otherwise the form
    // stays in the navigation stack and the company settings open on top of it, using the name
    // updateVipInfo has just stored.
    if (fromType.value_or(0) == 2) {
        shopDismissFlow(*this, true, [] { IMUIUtility::showSucceedHintCompletionBlock(kShopSavedHint, nullptr); });
    } else if (auto* navigation = navigationController()) {
        const auto& vip = IMMemMgr::sharedInstance().zpVipInfo;
        if (auto settings = JobCompanySettingEntry::make(vip ? vip->companyname : std::nullopt)) {
            settings->hidesBottomBarWhenPushed = true;
            navigation->pushViewController(settings, true);
        }
    }
    if (jobMonkeyManager) jobMonkeyManager->jobMonkeyKingViewDismiss();
    if (result.is_object() && result.contains("gokuentermsg"))
        IMUIUtility::showOkAlertViewTitleMesageCallback(shopText("Confirm"), "",
                                                        ValueReading::description(result["gokuentermsg"]), nullptr);
}

void JobBatchShopInfoViewController::reqJobBatchShopUpdateFailErrorMsg(const fd::Value& result,
                                                                      const std::string& message) {
    refusal(result, message, false);
}

void JobBatchShopInfoViewController::monkeyKingConfirmPressedWithDict(const fd::Value& dict) {
    if (!dict.is_object() || dict.empty()) return;
    const auto phone = dict.find("phone");
    if (phone != dict.end() && !phone->is_null()) {
        // The new phone must reach the row before the resend, since publishPositionData reads the
        // phone from there and writes it over the one in dict.
        listData[kRowPhone]->jobinfo = phone->is_string() ? phone->get<std::string>() : ValueReading::description(*phone);
        if (listView) listView->reloadData();
    }
    publishPositionData(dict);
}

// ---- leaving and keyboard

void JobBatchShopInfoViewController::backAction() {
    report("tjob_plfb_gszl_fanh_click", true);
    IMBaseViewController::backAction();
}

void JobBatchShopInfoViewController::rightClickHandler() {
    windowResignKeyboard();
    report("tjob_plfb_gszl_qux_click", false);
    sheet_ = std::make_shared<IMActionSheet>(
        shopText("job_publish_logout"), std::static_pointer_cast<JobBatchShopInfoViewController>(shared_from_this()),
        shopText("Cancel"), std::nullopt, std::vector<std::string>{shopText("job_publish_exit")});
    sheet_->showInView(view().get());
}

void JobBatchShopInfoViewController::actionSheetClickedButtonAtIndex(IMActionSheet&, int index) {
    // Index 0 is the single job_publish_exit entry; any other index leaves the form open with its
    // input.
    if (index != 0) return;
    report("tjob_plfb_gszl_tuic_click", false);
    shopDismissFlow(*this, true, nullptr);
}

void JobBatchShopInfoViewController::windowResignKeyboard() {
    // Editing is ended on the whole window so that a field outside this view lets go too. Fields
    // store their text when editing ends, so a caller that reads the rows next must call this
    // first.
    if (auto* window = ui::Application::shared().keyWindow()) window->endEditing(true);
    else if (isViewLoaded()) view()->endEditing(true);
}

double JobBatchShopInfoViewController::viewHeight() const {
    return ui::Screen::main().bounds().height() - 64;
}

// Remembered until the keyboard hides; keyboardWillShow uses it to decide whether to scroll to the
// address row.
void JobBatchShopInfoViewController::isTextViewEdit() { isEditAddress = true; }

void JobBatchShopInfoViewController::keyboardWillShow(const fd::Notification& notification) {
    isKeyboardShow = true;
    if (!listView) return;
    double keyboard = ui::Keyboard::shared().height();
    if (auto end = ui::Keyboard::rectFromUserInfo(notification.userInfo, ui::Keyboard::kFrameEndKey))
        keyboard = end->height();
    const ui::Rect frame = listView->frame();
    // The list's top stays and its bottom moves up to the keyboard: with a view of 603, a top of
    // 43 and a keyboard of 216 it becomes 344 high.
    listView->setFrame(ui::Rect(frame.x(), frame.y(), frame.width(), viewHeight() - frame.y() - keyboard));
    if (isEditAddress) listView->scrollToRowAtIndexPath(ui::IndexPath{0, kRowAddress}, ui::TableViewScrollPosition::Bottom, true);
}

void JobBatchShopInfoViewController::keyboardWillHide() {
    isKeyboardShow = false;
    isEditAddress = false;
    if (!listView) return;
    // The frame is worked out afresh, not restored from a saved one, so it must use the same
    // formula as viewDidLoad.
    listView->setFrame(ui::Rect(0, kBandHeight, view()->bounds().width(), viewHeight() - kBandHeight - kListBottom));
}
