/*
 * Shows and saves the company profile as nine rows in three sections below a photo area. Opening
 * requests the profile with the controls locked; the reply fills dataArray, and the outcome of the
 * photos unlocks editing. Choosers report back into dataArray or workPlace and mark the profile as
 * changed. Saving runs through checks, photo upload, the welfare question and the request, and
 * each step starts the next, partly from callbacks. Success updates a local draft and returns to
 * the root screen.
 */
#include "company/editor/JobCompanySettingViewController.h"

#include "company/FilledText.h"
#include "net/location/IMPubDictionaryModels.h"
#include "net/report/IMReport.h"
#include "base/screen/ButtonAdditions.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "company/choosers/JobCompanyTradeViewController.h"
#include "company/choosers/JobTradeViewController.h"
#include "company/items/JobCompanyCommonViewController.h"
#include "company/items/JobCompanySummaryViewController.h"
#include "company/photos/JobCompanyImageChooseView.h"
#include "company/rows/JobCompanySettingTableViewCell.h"
#include "foundation/Bundle.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Value.h"
#include "publishing/choosers/JobWelfareViewController.h"
#include "company/profile/IMCompanyModel.h"
#include "hub/entries/JobMsgCircleEnterManager.h"
#include "hub/support/UserValues.h"
#include "settings/options/IMSettingOptionItem.h"
#include "storage/managers/JobPrivateDBManager.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/tables/job/JobDBDraftsProxy.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"
#include "widgets/IMUIUtility.h"
#include "widgets/popup/IMPopupView.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <regex>

namespace {

std::string localized(const std::string& key) { return fd::Bundle::main().localizedString(key); }

// Empty pieces are kept: "a,,b" gives three entries and an empty text gives one empty entry. This
// lets names and ids split from parallel texts be matched by position.
std::vector<std::string> splitAt(const std::string& text, char separator) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t at = text.find(separator, start);
        out.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return out;
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    // The search resumes behind the inserted text. Replacing "," by ", " would otherwise find its
    // own comma again and never end. The searched text must not be empty.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The leading integer of a text (0 without one), as an integer of the server's records.
int64_t leadingInteger(const std::optional<std::string>& text) {
    // Reading stops at the first character that is not a digit, so "12abc" gives 12; values beyond
    // the range are clamped by strtoll.
    return text ? std::strtoll(text->c_str(), nullptr, 10) : 0;
}

// Counts UTF-8 characters by skipping continuation bytes, whose top bits are 10. "北京" has six
// bytes and counts as 2.
size_t characterCount(const std::string& text) {
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// Entries without a name are skipped together with their separator, which keeps the welfare grid's
// flag entry out of the shown text.
std::string joinNames(const JobCompanyOptions& list, const std::string& separator) {
    std::string out;
    for (const auto& entry : list) {
        if (!entry || !entry->optionName) continue;
        if (!out.empty()) out += separator;
        out += *entry->optionName;
    }
    return out;
}

// titleKey is looked up in the bundle, whereas prompt is shown as written. An empty opens marks a
// row that is edited in place.
struct RowSpec {
    const char* titleKey;
    const char* prompt;
    const char* opens;
};

// The position in this table is the row's index in dataArray, so the order has to agree with
// constants such as kType and kPhone and with the section tables below.
constexpr RowSpec kRows[] = {
    {"setting_company_type", "请选择我是一家", "JobTradeViewController"},
    {"settion_company_trade", "请选择所属行业", "JobCompanyTradeViewController"},
    {"setting_company_common", "请选择公司性质", "JobCompanyCommonViewController"},
    {"setting_company_scope", "请选择公司规模", "JobCompanyCommonViewController"},
    {"setting_company_welfare", "福利好，招人快", "JobWelfareViewController"},
    {"setting_company_address", "让求职者能找到你在哪里", "IMPubChooseWorkPlaceViewController"},
    {"setting_company_resume", "80%求职者都想看，快填写", "JobCompanySummaryViewController"},
    {"setting_company_linkman", "请输入联系人", ""},
    {"setting_company_phone", "请输入联系电话", ""},
};
constexpr int kSectionRows[] = {4, 3, 2};
// The running sums of kSectionRows. Section 1, row 2 gives 4 + 2 = 6, the summary row.
// markFailedRow repeats the 4 and the 7 as literals, so a change to the sections has to reach it
// too.
constexpr size_t kSectionStart[] = {0, 4, 7};
constexpr const char* kSectionTitles[] = {"公司信息", "职位信息", "联系方式"};

}  // namespace

std::shared_ptr<JobCompanySettingViewController> JobCompanySettingViewController::initWithCompanyName(
    std::optional<std::string> name) {
    auto screen = std::make_shared<JobCompanySettingViewController>();
    screen->companyName = std::move(name);
    screen->isChanged = false;
    screen->imageNumbers = 0;
    // The rows exist before the view loads, so the table has its data as soon as it is attached.
    screen->buildRows();
    screen->isFail = false;
    return screen;
}

// Registers a factory, so that the editor can be opened through the entry and handled as a plain
// base screen.
void JobCompanySettingViewController::install() {
    JobCompanySettingEntry::install([](std::optional<std::string> name) {
        return std::static_pointer_cast<IMBaseViewController>(initWithCompanyName(std::move(name)));
    });
}

// The upload, the timer and the progress view may outlive the screen, so they are stopped here.
// Each of them is null until it is first used.
JobCompanySettingViewController::~JobCompanySettingViewController() {
    FD_LOG("%s", "company editor released");
    if (upLoadProxy) upLoadProxy->cancel();
    if (companyTimer) companyTimer->invalidate();
    if (progressView) progressView->hiden();
}

std::shared_ptr<JobCompanySettingViewController> JobCompanySettingViewController::self() {
    // shared_from_this needs a shared_ptr that already owns the screen, so this can't be used in a
    // constructor.
    return std::static_pointer_cast<JobCompanySettingViewController>(shared_from_this());
}

std::weak_ptr<JobCompanySettingViewController> JobCompanySettingViewController::weakSelf() { return self(); }

// Besides missing and empty text, this refuses "(null)" and the word null in any casing, so "Null"
// counts as no value.
bool JobCompanySettingViewController::usableText(const std::optional<std::string>& text) {
    if (!text || text->empty() || *text == "(null)") return false;
    std::string upper = *text;
    // Taking the character as unsigned keeps toupper within its permitted range for bytes of
    // Chinese text.
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    return upper != "NULL";
}

// Each alternative has its own anchors, so the search has to match the whole text. "010-62345678"
// passes as a landline, "13812345678" as a mobile and "4001234567" as a service number. The
// pattern is compiled once, on the first call.
bool JobCompanySettingViewController::matchesPhonePattern(const std::string& phone) {
    static const std::regex pattern(
        R"((^(0\d{2,3})?-?([2-9]\d{6,7})(-\d{1,5})?$)|(^([(\d{3})]|(\d{0}))?(13|14|15|17|18)\d{9}$)|(^(400|800)\d{7}(-\d{1,6})?$)|(^(95013)\d{6,8}$))",
        std::regex::ECMAScript | std::regex::icase);
    return std::regex_search(phone, pattern);
}

void JobCompanySettingViewController::buildRows() {
    dataArray.clear();
    for (size_t i = 0; i < kRowCount; ++i) {
        auto item = std::make_shared<IMSettingOptionItem>();
        item->optionName = localized(kRows[i].titleKey);
        // Remarks start as empty strings, which usableText refuses, so an untouched contact or
        // phone row fails the check on saving.
        item->remarks = std::string();
        item->promptFiled = std::string(kRows[i].prompt);
        if (*kRows[i].opens) item->customCellClass = IMSettingOptionClass{kRows[i].opens, nullptr};
        // The two rows typed in place carry a cell type instead of a screen to open.
        if (i == kContact || i == kPhone) {
            item->customCellType = std::string(i == kContact ? "linkman" : "phone");
            item->isCustomCell = true;
        }
        dataArray.push_back(item);
    }
}

// Appends the membership flag to the event name, for example "tjob_qyzl_save_click-1". Missing
// membership data, or a flag that isn't a number, is reported as 0.
void JobCompanySettingViewController::reportWithSuffix(const std::string& name) {
    const auto& vip = IMMemMgr::sharedInstance().zpVipInfo;
    int64_t flag = 0;
    if (vip && vip->isvip.is_number()) flag = static_cast<int64_t>(vip->isvip.get<double>());
    IMReport::shareIntance().logWithDictionary(name + "-" + std::to_string(flag), fd::Value());
}

// ---- opening

void JobCompanySettingViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    setTitle(companyName.value_or(""));
    view()->setBackgroundColor(ColorAdditions::imLightBkgColor());
    const ui::Rect bounds = view()->bounds();
    // With a view 568 high, height is 504: the scroll view ends at 440 and the save button covers
    // 450 to 494.
    const double width = bounds.width(), height = bounds.height() - 64;
    auto me = self();

    scrollView = ui::make<ui::ScrollView>(ui::Rect{0, 0, width, height - 64});
    // The cast goes through TableViewDelegate because that is where this class gets its scroll
    // delegate from; dragging then reaches scrollViewWillBeginDragging.
    scrollView->delegate = std::shared_ptr<ui::ScrollViewDelegate>(me, static_cast<ui::TableViewDelegate*>(this));
    view()->addSubview(scrollView);

    imageChooseView = IMImageChooseView::make<JobCompanyImageChooseView>(ui::Rect{0, 0, width, 88});
    imageChooseView->setBackgroundColor(ui::Color::whiteColor());
    imageChooseView->setMaxImageCount(kMaxPhotos);
    imageChooseView->delegate = std::shared_ptr<IMImageChooseViewDelegate>(me, static_cast<IMImageChooseViewDelegate*>(this));
    scrollView->addSubview(imageChooseView);

    nameView = ui::make<ui::View>(ui::Rect{0, imageChooseHeight - 1.0, width, alertHeight});
    nameView->setBackgroundColor(ui::Color::whiteColor());
    loadingView = ui::make<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::Gray);
    loadingView->setFrame({26, 2, 22, 22});
    loadingView->startAnimating();
    nameView->addSubview(loadingView);
    loadCompletedImage = ui::make<ui::ImageView>(ui::Image::named("jobcompany_icon_checked"));
    failImage = ui::make<ui::ImageView>(ui::Image::named("gift_close"));
    // Both icons share one place and start hidden; the status method later reveals the one that
    // fits the outcome.
    for (auto& icon : {loadCompletedImage, failImage}) {
        icon->setFrame({26, 5, 16, 16});
        icon->setHidden(true);
        nameView->addSubview(icon);
    }
    nameLabel = ui::make<ui::Label>(ui::Rect{50, 1, width - 42, 24});
    nameLabel->setFont(ui::Font::boldSystemFont(15));
    nameLabel->setTextColor(ColorAdditions::imDarkGrayColor());
    nameLabel->setText(localized("setting_company_alert_sync"));
    nameView->addSubview(nameLabel);
    scrollView->addSubview(nameView);

    topLine = ui::make<ui::View>(ui::Rect{0, 0, width, 0.5});
    topLine->setBackgroundColor(ColorAdditions::imSepLineColor());
    scrollView->addSubview(topLine);
    tableView = ui::make<ui::TableView>(ui::Rect{0, 0, width, 0}, ui::TableViewStyle::Grouped);
    tableView->setBackgroundColor(ui::Color::clear());
    // The outer scroll view moves the photos and the rows together. The table is therefore laid
    // out at its full height and must not scroll by itself.
    tableView->setScrollEnabled(false);
    tableView->separatorColor = ColorAdditions::imSepLineColor();
    tableView->dataSource = std::shared_ptr<ui::TableViewDataSource>(me, static_cast<ui::TableViewDataSource*>(this));
    tableView->setDelegate(std::shared_ptr<ui::TableViewDelegate>(me, static_cast<ui::TableViewDelegate*>(this)));
    scrollView->addSubview(tableView);
    auto& centre = fd::NotificationCenter::defaultCenter();
    const std::weak_ptr<JobCompanySettingViewController> screen = me;
    // The centre keeps these callbacks, so they hold the screen weakly; the returned tokens are
    // stored with the screen.
    keyboardTokens_.push_back(centre.observe(ui::Keyboard::kWillShowNotification, nullptr,
                                             [screen](const fd::Notification& n) {
                                                 if (auto s = screen.lock()) s->keyboardWillShow(n.userInfo);
                                             }));
    keyboardTokens_.push_back(centre.observe(ui::Keyboard::kWillHideNotification, nullptr,
                                             [screen](const fd::Notification&) {
                                                 if (auto s = screen.lock()) s->keyboardWillHide();
                                             }));
    // The table was created with height 0 and gets its real frame here.
    makeConstraints();

    const std::string saveTitle = localized("addPeople_save");
    graySaveButton = ButtonAdditions::imButtonWithGrayColorWhiteFont();
    graySaveButton->setUserInteractionEnabled(false);
    saveButton = ButtonAdditions::imQvOrangeBtn();
    saveButton->setHidden(true);
    std::weak_ptr<JobCompanySettingViewController> weak = me;
    saveButton->addTarget(this, [weak](ui::Control&) {
        if (auto screen = weak.lock()) screen->saveButtonClickHandler();
    }, ui::TouchUpInside);
    // Both buttons take the same frame. The grey one, which ignores touches, stays visible until
    // the status method or the photo failure handler swaps them.
    for (auto& button : {graySaveButton, saveButton}) {
        button->setFrame({20, height - 54, width - 40, 44});
        button->setTitle(saveTitle, ui::StateNormal);
        view()->addSubview(button);
    }

    // Locking comes before the request, so that the unlocking done by the reply can't be
    // overwritten.
    setLocked(true);
    IMUIUtility::showLoading("");
    if (!proxy) proxy = std::make_shared<JobCompanyProxy>();
    // The delegate is attached before the request goes out, so the reply has a receiver.
    proxy->delegate = std::shared_ptr<JobCompanyDelegate>(me, static_cast<JobCompanyDelegate*>(this));
    proxy->reqGetCompanyInfo();
}

// Covers the photo area and the table. The save buttons are switched separately by the code that
// unlocks.
void JobCompanySettingViewController::setLocked(bool locked) {
    unlocked_ = !locked;
    if (imageChooseView) imageChooseView->setUserInteractionEnabled(!locked);
    if (tableView) tableView->setUserInteractionEnabled(!locked);
}

bool JobCompanySettingViewController::isUnlocked() const { return unlocked_; }

// ---- table

int JobCompanySettingViewController::numberOfSectionsInTableView(ui::TableView&) {
    // Without the full set of rows the table shows no sections, so the index lookups in the other
    // table methods stay within dataArray.
    return dataArray.size() == kRowCount ? 3 : 0;
}

int JobCompanySettingViewController::numberOfRowsInSection(ui::TableView&, int s) {
    return s >= 0 && s < 3 ? kSectionRows[s] : 0;
}

std::shared_ptr<ui::TableViewCell> JobCompanySettingViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                           ui::IndexPath path) {
    const size_t index = kSectionStart[path.section] + static_cast<size_t>(path.row);
    const auto& item = dataArray.at(index);
    if (index == kContact || index == kPhone) {
        auto cell = std::dynamic_pointer_cast<JobCompanyInputCell>(table.dequeueReusableCellWithIdentifier("JobCompanyInputCell"));
        if (!cell) cell = JobCompanyInputCell::make("JobCompanyInputCell");
        cell->keyboardChangeDelegate =
            std::shared_ptr<JobCompanyInputCellDelegate>(self(), static_cast<JobCompanyInputCellDelegate*>(this));
        // A reused cell may have served the other input row, so keyboard, length limit and data
        // are set each time.
        cell->setKeyboardType(index == kPhone ? ui::KeyboardType::PhonePad : ui::KeyboardType::Default);
        cell->setLimitLen(index == kPhone ? 11 : 14);
        cell->setCellData(item);
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<JobCompanySettingTableViewCell>(table.dequeueReusableCellWithIdentifier("setting_cell_item"));
    if (!cell) cell = std::make_shared<JobCompanySettingTableViewCell>("setting_cell_item");
    cell->initSettingCellData(item);
    return cell;
}

std::shared_ptr<ui::View> JobCompanySettingViewController::viewForHeaderInSection(ui::TableView& table, int s) {
    auto header = ui::make<ui::View>(ui::Rect{0, 0, table.bounds().width(), kHeaderHeight});
    header->setBackgroundColor(ColorAdditions::imLightBkgColor());
    auto label = ui::make<ui::Label>(ui::Rect{15, 0, table.bounds().width() - 30, kHeaderHeight});
    label->setFont(FontAdditions::im26pxFont());
    label->setTextColor(ColorAdditions::imLightGrayColor());
    label->setText(s >= 0 && s < 3 ? kSectionTitles[s] : "");
    header->addSubview(label);
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    std::weak_ptr<JobCompanySettingViewController> weak = self();
    tap->addAction([weak](ui::GestureRecognizer& g) {
        // Headers lie between the rows, so a finished tap on one also closes the keyboard.
        if (g.state() != ui::GestureState::Ended) return;
        if (auto screen = weak.lock()) screen->view()->endEditing(true);
    });
    header->addGestureRecognizer(tap);
    return header;
}

void JobCompanySettingViewController::scrollViewWillBeginDragging(ui::ScrollView&) { view()->endEditing(true); }

// Highlights the row that failed a check and remembers its place, so that a later tap on it can
// clear the mark. Index 8 becomes section 2, row 1.
void JobCompanySettingViewController::markFailedRow(size_t index) {
    const int s = index >= 7 ? 2 : index >= 4 ? 1 : 0;
    const int row = static_cast<int>(index - kSectionStart[s]);
    // The cell may be null when the table has none for this row; both casts then give null and no
    // highlight is drawn.
    auto* cell = tableView->cellForRowAtIndexPath({s, row});
    if (auto* input = dynamic_cast<JobCompanyInputCell*>(cell)) input->showFoucsView(true);
    if (auto* setting = dynamic_cast<JobCompanySettingTableViewCell*>(cell)) setting->showFoucsView(true);
    foucsCell = cell;
    indexRow = row;
    section = s;
}

void JobCompanySettingViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, true);
    view()->endEditing(true);
    // Only a tap on the marked row itself removes the mark; other rows leave it in place.
    if (foucsCell && path.section == section && path.row == indexRow) {
        if (auto* input = dynamic_cast<JobCompanyInputCell*>(foucsCell)) input->showFoucsView(false);
        if (auto* setting = dynamic_cast<JobCompanySettingTableViewCell*>(foucsCell)) setting->showFoucsView(false);
        foucsCell = nullptr;
        indexRow = section = -1;
    }
    const size_t index = kSectionStart[path.section] + static_cast<size_t>(path.row);
    const auto& item = dataArray.at(index);
    const std::string title = item->optionName.value_or("");
    auto me = self();
    // The lambda is used within this call, so capturing title and the rest by reference is enough.
    auto showInPopup = [&](const std::shared_ptr<ui::ViewController>& chooser) {
        popView = IMPopupView::initWithViewControllerTitleContentHeight(chooser, title, 0);
    };
    switch (index) {
    case kType:
    case kWelfare: {
        IMReport::shareIntance().logWithDictionary("tjob_qyzl_gsfl_show", fd::Value());
        // The current choice is passed as ids so that the chooser can mark it. Null entries are
        // skipped, and an entry without an id gives an empty string.
        std::vector<std::string> ids;
        for (const auto& entry : item->selectedList)
            if (entry) ids.push_back(entry->optionId.value_or(""));
        std::shared_ptr<JobSimpleListViewController> chooser;
        if (index == kType) chooser = JobTradeViewController::initWithDataWithSelectedData({}, ids);
        else chooser = JobWelfareViewController::initWithDataWithSelectedData({}, ids);
        chooser->jobSimpleListDelegate = std::shared_ptr<JobSimpleListDelegate>(me, static_cast<JobSimpleListDelegate*>(this));
        showInPopup(chooser);
        break;
    }
    case kAddress: {
        auto chooser = IMPubChooseWorkPlaceViewController::initWithTitle(localized("company_address"));
        chooser->delegate = std::shared_ptr<IMPubChooseWorkPlaceDelegate>(me, static_cast<IMPubChooseWorkPlaceDelegate*>(this));
        // An address chosen or loaded earlier is passed on, so the chooser starts from it.
        if (workPlace) chooser->curAddressModel = workPlace;
        if (auto* nav = navigationController()) nav->pushViewController(chooser, true);
        break;
    }
    case kTrade:
    case kNature:
    case kSize:
    case kSummary: {
        std::shared_ptr<JobCompanyBaseViewController> screen;
        if (index == kTrade) screen = std::make_shared<JobCompanyTradeViewController>();
        else if (index == kSummary) screen = std::make_shared<JobCompanySummaryViewController>();
        else screen = std::make_shared<JobCompanyCommonViewController>();
        screen->delegate = std::shared_ptr<JobCompanyUpdateDelegate>(me, static_cast<JobCompanyUpdateDelegate*>(this));
        // These choosers share one callback, and the index they are given tells
        // updateTypeItemDataIndex which row the answer belongs to.
        screen->itemIndex = static_cast<int64_t>(index);
        if (!item->selectedList.empty()) screen->selectedListData = item->selectedList;
        if (index == kSummary) {
            IMReport::shareIntance().logWithDictionary("tjob_qyzl_gsjjrk_click", fd::Value());
            if (auto* nav = navigationController()) nav->pushViewController(screen, true);
        } else {
            showInPopup(screen);
        }
        break;
    }
    // The contact and phone rows end here, as they are edited in their own cells.
    default:
        break;
    }
}

// ---- loading

void JobCompanySettingViewController::reqCompanyGetSuccess(const std::shared_ptr<IMCompanyModel>& company) {
    // A successful reply without a company is handled like a failed one.
    if (!company) return reqCompanyGetFail(nullptr);
    if (company->companyName) setTitle(*company->companyName);
    if (company->companyper) storeUserValue(kCompanyPerKey, std::to_string(*company->companyper));
    fillRows(*company);
    loadPhotos(*company);
    tableView->reloadData();
}

// Copies the fields that have a value and leaves the other rows as buildRows made them. For
// chooser rows, remarks is the shown text while selectedList is what saving sends; contact and
// phone keep their value in remarks alone, and the address is sent from workPlace.
void JobCompanySettingViewController::fillRows(const IMCompanyModel& c) {
    auto one = [](const std::optional<std::string>& id, const std::optional<std::string>& name) {
        return std::vector<std::shared_ptr<IMSettingOptionItem>>{IMSettingOptionItem::withIdName(id, name)};
    };
    // Matches names and ids by position, led by the names. Names "A,B" with ids "7" give A with 7
    // and B without an id; surplus ids are dropped.
    auto pairs = [](const std::string& names, const std::optional<std::string>& ids, char separator) {
        std::vector<std::shared_ptr<IMSettingOptionItem>> out;
        auto n = splitAt(names, separator);
        auto i = ids ? splitAt(*ids, separator) : std::vector<std::string>{};
        for (size_t k = 0; k < n.size(); ++k)
            out.push_back(IMSettingOptionItem::withIdName(k < i.size() ? std::optional<std::string>(i[k]) : std::nullopt, n[k]));
        return out;
    };
    if (filled(c.type_id)) {
        // Type id "0" gets a fixed name here, whatever name came with it.
        std::optional<std::string> name = *c.type_id == "0" ? std::optional<std::string>("其他行业") : c.type;
        dataArray[kType]->selectedList = one(c.type_id, name);
        dataArray[kType]->remarks = name;
    }
    if (filled(c.industry)) {
        dataArray[kTrade]->selectedList = pairs(*c.industry, c.industryid, ',');
        dataArray[kTrade]->remarks = replaceAll(*c.industry, ",", ", ");
    }
    if (filled(c.property)) {
        dataArray[kNature]->selectedList = one(c.propertyid, c.property);
        dataArray[kNature]->remarks = c.property;
    }
    if (filled(c.size)) {
        // The id is rewritten as a plain integer, so a missing one becomes "0".
        dataArray[kSize]->selectedList = one(std::to_string(leadingInteger(c.sizeid)), c.size);
        dataArray[kSize]->remarks = c.size;
    }
    if (filled(c.welfare)) {
        dataArray[kWelfare]->selectedList = pairs(*c.welfare, c.welfareid, '|');
        dataArray[kWelfare]->remarks = replaceAll(*c.welfare, "|", ", ");
        // The ids as loaded are kept unchanged, so that saving can tell whether the user altered
        // the welfare.
        welfareIdData = c.welfareid;
        // Tells companyWelfareUpdate that the list is known; without this flag the welfare fields
        // are left unset in the request.
        welfareListed_ = true;
    }
    if (filled(c.address)) {
        auto place = std::make_shared<IMPubAddressDataModel>();
        // A missing id turns into "0", and digits followed by other text are cut down to the
        // number.
        place->cityId = std::to_string(static_cast<int32_t>(leadingInteger(c.cityid)));
        place->cityName = c.cityname;
        place->areaId = std::to_string(static_cast<int32_t>(leadingInteger(c.plocalid)));
        place->areaName = c.plocalname;
        place->bussId = std::to_string(static_cast<int32_t>(leadingInteger(c.sqid)));
        place->bussName = c.sqname;
        place->detailAddress = c.address;
        place->curCoordinate = {static_cast<float>(c.latitude.value_or(0)), static_cast<float>(c.longitude.value_or(0))};
        workPlace = place;
        dataArray[kAddress]->remarks = c.address;
    }
    if (filled(c.summary)) {
        // The summary has no id; its text travels as an option name, which is where companyUpdate
        // reads it.
        dataArray[kSummary]->selectedList = one(std::nullopt, c.summary);
        dataArray[kSummary]->remarks = c.summary;
    }
    if (filled(c.contast)) dataArray[kContact]->remarks = c.contast;
    if (filled(c.phone)) dataArray[kPhone]->remarks = c.phone;
}

void JobCompanySettingViewController::reqCompanyGetFail(const std::shared_ptr<IMCompanyModel>&) {
    // No unlock follows, so after a failed load the rows stay disabled and the save button hidden.
    // A half-known profile can't be sent back over the stored one.
    updateImageChooseStatusWithAlertText(localized("setting_company_alert_datafail"), false);
}

// ---- results of the choosers

void JobCompanySettingViewController::selectedFinishWithType(const std::any& data, long type) {
    // The type number tells which chooser answered and therefore what the any holds. The pointer
    // casts give null for other contents, in which case the row keeps its value.
    if (type == JobTradeViewController::kListType) {
        if (auto* rows = std::any_cast<JobSimpleListViewController::Rows>(&data); rows && !rows->empty() && rows->front()) {
            auto* chosen = std::any_cast<std::shared_ptr<JobBaseKeyValueModel>>(&rows->front()->userData);
            if (chosen && *chosen) {
                dataArray[kType]->selectedList = {IMSettingOptionItem::withIdName((*chosen)->id, (*chosen)->name)};
                dataArray[kType]->remarks = (*chosen)->name;
            }
        }
    } else if (type == JobWelfareViewController::kListType) {
        IMReport::shareIntance().logWithDictionary("tjob_qyzl_gsflfinish_click", fd::Value());
        if (auto* tags = std::any_cast<std::vector<std::shared_ptr<IMPubWelfareDataModel>>>(&data)) {
            JobCompanyOptions list;
            for (const auto& tag : *tags) {
                if (!tag) continue;
                list.push_back(IMSettingOptionItem::withIdName(std::to_string(tag->welfareid.value_or(0)), tag->welfarestring));
            }
            dataArray[kWelfare]->selectedList = list;
            dataArray[kWelfare]->remarks = joinNames(list, ", ");
            // Set for an empty list too, so that removing all tags is sent as an empty welfare
            // text instead of being left out.
            welfareListed_ = true;
        }
    }
    isChanged = true;
    tableView->reloadData();
}

void JobCompanySettingViewController::updateTypeItemDataIndex(const JobCompanyOptions& list, int64_t index) {
    // The index comes back from a chooser, so values outside the rows are dropped before anything
    // is marked as changed.
    if (index < 0 || static_cast<size_t>(index) >= dataArray.size()) return;
    isChanged = true;
    auto& item = dataArray[static_cast<size_t>(index)];
    item->selectedList = list;
    std::string names = joinNames(list, ", ");
    // A choice without names clears the remark to no value instead of an empty text.
    item->remarks = names.empty() ? std::nullopt : std::optional<std::string>(names);
    if (index == kType) IMMemMgr::sharedInstance().companyAttributeChnaged = true;
    if (index == kWelfare) welfareListed_ = true;
    tableView->reloadData();
}

void JobCompanySettingViewController::finishWorkPlaceWithDetailModel(const std::shared_ptr<IMPubAddressDataModel>& place) {
    isChanged = true;
    // A null place keeps the address chosen before.
    if (place) {
        workPlace = place;
        dataArray[kAddress]->remarks = place->detailAddress;
    }
    tableView->reloadData();
}

void JobCompanySettingViewController::inputChange(bool) { isChanged = true; }

// Moving from one input to the other can happen with the keyboard already up, so scrolling can't
// be left to the keyboard notification.
void JobCompanySettingViewController::inputBeganEditing(JobCompanyInputCell&) { bringEditedRowIntoView(); }

void JobCompanySettingViewController::keyboardWillShow(const fd::Value& userInfo) {
    const auto keyboard = ui::Keyboard::rectFromUserInfo(userInfo, ui::Keyboard::kFrameEndKey);
    if (!scrollView || !keyboard || !scrollView->window()) return;
    const ui::Rect list = scrollView->convertRectTo(scrollView->bounds(), nullptr);
    ui::EdgeInsets inset = scrollView->contentInset();
    // The inset is the part of the list the keyboard covers: a list ending at 504 and a keyboard
    // starting at 352 give 152. A keyboard below the list gives 0, not a negative value.
    inset.bottom = std::max(0.0, list.maxY() - keyboard->minY());
    scrollView->setContentInset(inset);
    // This must follow the new inset, because the scroll target is calculated from it.
    bringEditedRowIntoView();
}

void JobCompanySettingViewController::keyboardWillHide() {
    if (!scrollView) return;
    // Only the bottom edge is reset, so the other insets keep their values.
    ui::EdgeInsets inset = scrollView->contentInset();
    inset.bottom = 0;
    scrollView->setContentInset(inset);
}

void JobCompanySettingViewController::bringEditedRowIntoView() {
    if (!scrollView || !tableView) return;
    // Contact and phone are the only rows with an input field, so just these two are searched for
    // the one being edited.
    for (ui::IndexPath path : {ui::IndexPath{2, 0}, ui::IndexPath{2, 1}}) {
        auto* cell = dynamic_cast<JobCompanyInputCell*>(tableView->cellForRowAtIndexPath(path));
        if (!cell || !cell->inputField->isFirstResponder()) continue;
        // The row with the part of the list the keyboard covers below it, so the row ends above it.
        const ui::Rect row = cell->convertRectTo(cell->bounds(), scrollView.get());
        scrollView->scrollRectToVisible(
            ui::Rect{row.x(), row.y(), row.width(), row.height() + scrollView->contentInset().bottom}, false);
        return;
    }
}

// ---- saving

void JobCompanySettingViewController::saveButtonClickHandler() {
    // Checks the rows from top to bottom and stops at the first failure. Scale, welfare and
    // summary are optional and have no check. Later steps rely on the rest: companyUpdate takes
    // the front of the type and nature lists and dereferences workPlace without testing again.
    reportWithSuffix("tjob_qyzl_save_click");
    // Reports one failed check. Without a row nothing is highlighted, as for a phone number of the
    // wrong form; the flag decides whether the events are logged before or after the hint.
    auto fail = [this](std::optional<size_t> row, const std::string& hint, std::vector<const char*> events,
                       bool eventsAfterHint) {
        IMUIUtility::hideLoading();
        if (!eventsAfterHint)
            for (auto* e : events) reportWithSuffix(e);
        if (row) markFailedRow(*row);
        IMUIUtility::showFailedHintCompletionBlock(hint, nullptr);
        if (eventsAfterHint)
            for (auto* e : events) reportWithSuffix(e);
    };
    if (dataArray[kType]->selectedList.empty())
        return fail(kType, localized("company_error_type"), {"tjob_qyzl_gsxzzz_show", "tjob_qyzl_zz_count_all"}, false);
    if (dataArray[kTrade]->selectedList.empty())
        return fail(kTrade, localized("company_error_trade"), {"tjob_qyzl_sshyzz_show", "tjob_qyzl_zz_count_all"}, false);
    if (dataArray[kNature]->selectedList.empty()) return fail(kNature, localized("company_error_common"), {}, false);
    if (!workPlace)
        return fail(kAddress, localized("company_error_address"), {"tjob_qyzl_gzddzz_show", "tjob_qyzl_zz_count_all"}, true);
    // Length is counted in characters, not bytes: three Chinese characters take nine bytes but are
    // still refused, and four pass.
    if (filled(workPlace->detailAddress) && characterCount(*workPlace->detailAddress) <= 3)
        return fail(kAddress, localized("company_error_address1"), {"tjob_qyzl_gzddzz_show", "tjob_qyzl_zz_count_all"}, true);
    if (!usableText(dataArray[kContact]->remarks)) return fail(kContact, localized("company_error_contast"), {}, false);
    if (!usableText(dataArray[kPhone]->remarks)) return fail(kPhone, localized("company_error_phone"), {}, false);
    // The remark can be dereferenced here because the check above has already refused a missing
    // one.
    if (!matchesPhonePattern(*dataArray[kPhone]->remarks)) return fail(std::nullopt, "请填写有效电话号码", {}, false);
    // From here the save continues through savePhotos, companyWelfareUpdate and companyUpdate,
    // possibly long after this call has returned.
    savePhotos();
}

void JobCompanySettingViewController::companyWelfareUpdate() {
    // A fresh model for each save, so nothing from an earlier, failed attempt is carried over.
    sumbitModel = std::make_shared<IMCompanyModel>();
    sumbitModel->companyName = companyName;
    sumbitModel->showName = companyName;
    const auto& welfare = dataArray[kWelfare];
    if (welfareListed_) {
        std::string ids, names;
        bool first = true;
        for (const auto& entry : welfare->selectedList) {
            // The welfare grid's trailing flag entry carries neither.
            if (!entry || (!entry->optionId && !entry->optionName)) continue;
            // A flag decides on the separator, since the first id or name may be an empty string.
            // Both texts grow together, so the nth id stays with the nth name.
            if (!first) ids += "|", names += "|";
            ids += entry->optionId.value_or("");
            names += entry->optionName.value_or("");
            first = false;
        }
        sumbitModel->welfareid = ids;
        sumbitModel->welfare = names;
    }
    sumbitModel->identical = 0;
    bool ask;
    // Without loaded ids the question comes up when there is welfare to send. With usable ones it
    // comes up when the text differs, so "1|2" against "2|1" also asks.
    if (!welfareIdData) ask = filled(sumbitModel->welfareid);
    else ask = usableText(welfareIdData) && *welfareIdData != sumbitModel->welfareid.value_or("");
    if (!ask) return companyUpdate();
    IMReport::shareIntance().logWithDictionary("tjob_qyzl_gsfldan_click", fd::Value());
    std::weak_ptr<JobCompanySettingViewController> weak = self();
    IMUIUtility::showYesOrNoAlertViewNoTextTitleMesageCallback(
        localized("company_update_welfare_yes"), localized("company_update_welfare_no"),
        localized("company_update_welfare_title"), localized("company_update_welfare_info"),
        [weak](int button, std::optional<std::string>) {
            auto screen = weak.lock();
            if (!screen) return;
            // Both answers go on with the save; they differ only in the value sent as identical.
            screen->sumbitModel->identical = button == 1 ? 1 : 0;
            screen->companyUpdate();
        });
}

// Fills the rest of the model from the rows and sends it. It may run only after the checks in
// saveButtonClickHandler have passed.
void JobCompanySettingViewController::companyUpdate() {
    IMUIUtility::showLoading("");
    auto& m = *sumbitModel;
    m.urls = photoListText();
    const auto& type = dataArray[kType]->selectedList.front();
    m.type_id = type->optionId;
    m.type = type->optionName;
    std::string ids, names;
    bool first = true;
    // The ids and names of the trades become parallel comma lists, the form that fillRows splits
    // again on loading.
    for (const auto& entry : dataArray[kTrade]->selectedList) {
        if (!first) ids += ",", names += ",";
        first = false;
        ids += entry->optionId.value_or("");
        names += entry->optionName.value_or("");
    }
    m.industryid = ids;
    m.industry = names;
    const auto& nature = dataArray[kNature]->selectedList.front();
    m.propertyid = nature->optionId;
    m.property = nature->optionName;
    // The scale is optional, so its fields stay unset when nothing was chosen.
    if (!dataArray[kSize]->selectedList.empty()) {
        m.sizeid = dataArray[kSize]->selectedList.front()->optionId;
        m.size = dataArray[kSize]->selectedList.front()->optionName;
    }
    // Works on a copy, so the fallbacks below don't change the address the editor keeps.
    IMPubAddressDataModel place = *workPlace;
    // The order matters: the area falls back to the city first, then the district to the area. A
    // place with only city 5 is sent with 5 in all three ids.
    if (!filled(place.areaId)) place.areaId = place.cityId, place.areaName = place.cityName;
    if (!filled(place.bussId)) place.bussId = place.areaId, place.bussName = place.areaName;
    m.address = place.detailAddress;
    m.cityid = place.cityId;
    m.cityname = place.cityName;
    m.plocalid = place.areaId;
    m.plocalname = place.areaName;
    m.sqid = place.bussId;
    m.sqname = place.bussName;
    m.latitude = static_cast<float>(place.curCoordinate.latitude);
    m.longitude = static_cast<float>(place.curCoordinate.longitude);
    // An absent summary is sent as an empty text, not left unset.
    m.summary = dataArray[kSummary]->selectedList.empty() ? std::string()
                                                          : dataArray[kSummary]->selectedList.front()->optionName.value_or("");
    m.contast = dataArray[kContact]->remarks;
    m.phone = dataArray[kPhone]->remarks;
    proxy->reqUpdateCompanyInfo(m);
    reportWithSuffix("tjob_qyzl_save_send");
}

// Handles both outcomes of the update request. On failure the editor stays open with its data, and
// the reply is shown if it is a text.
void JobCompanySettingViewController::reqCompanyUpdateError(bool success, const fd::Value& result) {
    IMUIUtility::hideLoading();
    if (!success) {
        IMUIUtility::showOkAlertViewTitleMesageCallback(localized("Confirm"), "公司资料不符合规范",
                                                        result.is_string() ? result.get<std::string>() : "", nullptr);
        return;
    }
    reportWithSuffix("tjob_qyzl_savesuccess_show");
    IMMemMgr::sharedInstance().companyChangedFlag = true;
    // The value is accepted as a number or as text; in any other form the stored one stays.
    if (result.is_object() && result.contains("companyper")) {
        const fd::Value& per = result["companyper"];
        if (per.is_number()) storeUserValue(kCompanyPerKey, std::to_string(static_cast<int64_t>(per.get<double>())));
        else if (per.is_string()) storeUserValue(kCompanyPerKey, per.get<std::string>());
    }
    // A changed profile tells the hub and the mine tab; the circle's switch notification is left alone.
    if (isChanged) fd::NotificationCenter::defaultCenter().post(JobMsgCircleEnterManager::kProfileSaved);

    const auto& m = *sumbitModel;
    auto drafts = JobPrivateDBManager::create()->jobDraftsProxy();
    auto stored = drafts->getDataWithType(0);
    // Without a stored draft a new one is made from the submitted profile. Otherwise only the
    // contact and phone of the first draft are replaced, and only when the contact is usable.
    if (stored.empty()) {
        fd::Value draft = fd::Value::object();
        draft["addressid"] = 1;
        draft["type"] = 0;
        // Missing values leave their key out of the draft instead of storing an empty one.
        auto put = [&](const char* key, const std::optional<std::string>& value) {
            if (value) draft[key] = *value;
        };
        put("address", m.address);
        put("companyname", m.companyName);
        put("contact", m.contast);
        put("contactperson", m.contast);
        put("phone", m.phone);
        put("cityid", m.cityid);
        put("localid", m.plocalid);
        put("circleid", m.sqid);
        if (m.longitude) draft["longitude"] = *m.longitude;
        if (m.latitude) draft["latitude"] = *m.latitude;
        put("welfareid", m.welfareid);
        put("welfarestring", m.welfare);
        drafts->insert_DraftsData(draft);
    } else if (usableText(m.contast)) {
        // Starting from a copy of the stored draft keeps its other fields when it is written back.
        fd::Value draft = stored.front();
        draft["contactperson"] = *m.contast;
        draft["phone"] = m.phone.value_or("");
        drafts->update_DraftsData(draft);
    }
    IMUIUtility::showSucceedHintCompletionBlock(localized("company_update_success"), nullptr);
    if (auto* nav = navigationController()) nav->popToRootViewController(true);
}

// Leaves at once when nothing was changed; otherwise the answer to the question decides.
void JobCompanySettingViewController::backAction() {
    auto* nav = navigationController();
    if (!isChanged) {
        if (nav) nav->popToRootViewController(true);
        return;
    }
    IMReport::shareIntance().logWithDictionary("tjob_qyzl_savewindow_show", fd::Value());
    std::weak_ptr<JobCompanySettingViewController> weak = self();
    IMUIUtility::showYesOrNoAlertViewNoTextTitleMesageCallback("保存", "取消", "", "是否保存修改内容?",
                                                              [weak](int button, std::optional<std::string>) {
        auto screen = weak.lock();
        if (!screen) return;
        if (button == 1) {
            IMReport::shareIntance().logWithDictionary("tjob_qyzl_savewindowyes_click", fd::Value());
            // This is the normal save with all its checks, so a failing row keeps the editor open.
            screen->saveButtonClickHandler();
        } else {
            IMReport::shareIntance().logWithDictionary("tjob_qyzl_savewindowno_click", fd::Value());
            // Any other answer leaves the editor and discards the changes.
            if (auto* n = screen->navigationController()) n->popToRootViewController(true);
        }
    });
}
