/*
 * Lets the user search for a job name or pick one from the history or, failing that, the hot list.
 * Loading the view reads those rows and the searchable items from the private database; each
 * keystroke then filters the items in memory and redraws. nameString decides which of the two
 * lists is on screen, and placement, header and footer follow it. A chosen template is completed
 * by a category request, a name typed freely is checked against rules instead, and both end in
 * handOver, which tells the delegate and goes back.
 */
#include "publishing/templates/JobNormalPublishNameViewController.h"

#include "base/ValueReading.h"
#include "net/report/JobReport.h"
#include "base/screen/ButtonAdditions.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "base/screen/StringSizeAdditions.h"
#include "foundation/Bundle.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Regex.h"
#include "foundation/Text.h"
#include "publishing/manager/JobPublishListProxy.h"
#include "publishing/manager/JobPublishModel.h"
#include "publishing/support/PublishText.h"
#include "publishing/templates/JobTemplateCode.h"
#include "storage/managers/JobPrivateDBManager.h"
#include "storage/tables/job/JobDBDraftsProxy.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "widgets/IMUIUtility.h"

#include <algorithm>

namespace {

constexpr double kNameSearchHeight = 43;
constexpr double kNameHeaderHeight = 28;

std::string nameText(const char* key) { return fd::Bundle::main().localizedString(key); }

std::shared_ptr<JobNormalPublishModel> nameTemplateOf(const JobSimpleListCellModel& row) {
    // Null when the row carries nothing or another type; the callers test for it.
    if (auto model = std::any_cast<std::shared_ptr<JobNormalPublishModel>>(&row.userData)) return *model;
    return nullptr;
}

// The first upper category of a stored "a,b" list ("" when none is stored).
std::string nameFirstUpper(const std::optional<std::string>& stored) {
    if (!stored) return {};
    // "12,15" gives "12". Without a comma find returns npos and substr keeps the whole text.
    return stored->substr(0, stored->find(','));
}

std::shared_ptr<JobSimpleListCellModel> nameRowOf(std::shared_ptr<JobNormalPublishModel> model) {
    auto row = std::make_shared<JobSimpleListCellModel>();
    // Title and weight are read before the move empties the pointer. The model must not be null.
    row->title = model->typeName.value_or("");
    row->weight = static_cast<long>(model->typeWeight);
    row->userData = std::move(model);
    return row;
}

// The range ends at U+9FA5; rarer Han characters from the extension blocks fall outside it and end
// the prefix in searchItems.
bool nameIsHan(char32_t c) { return c >= 0x4E00 && c <= 0x9FA5; }

// A value of the category reply as text (numbers in decimal); nothing for other kinds.
std::optional<std::string> nameReplyText(const fd::Value& result, const char* key) {
    auto it = result.find(key);
    if (it == result.end()) return std::nullopt;
    if (it->is_string() || it->is_number()) return ValueReading::description(*it);
    return std::nullopt;
}

}  // namespace

JobNormalPublishNameTableViewCell::JobNormalPublishNameTableViewCell(const std::string& reuseIdentifier)
    : JobBaseSelectCell(reuseIdentifier) {
    infoLabel = ui::make<ui::Label>();
    infoLabel->setFont(FontAdditions::imNormalFont());
    infoLabel->setTextColor(ColorAdditions::imLightGrayColor());
    infoLabel->setTextAlignment(ui::TextAlignment::Right);
    contentView().addSubview(infoLabel);
}

void JobNormalPublishNameTableViewCell::layoutSubviews() {
    JobBaseSelectCell::layoutSubviews();
    auto model = cellData ? nameTemplateOf(*cellData) : nullptr;
    // A template without an id is drawn lighter, as is the row searchItems adds for publishing the
    // typed name.
    titleLabel->setTextColor(model && !model->typeId ? ColorAdditions::imLightGrayColor()
                                                     : ColorAdditions::imDarkGrayColor());
    infoLabel->setText(model ? model->upTypeName.value_or("") : "");
    const ui::Rect title = titleLabel->frame();
    const double line = StringSizeAdditions::imSizeWithFont("测试专用", titleLabel->font()).height;
    // The category lies over the title's own frame; being right aligned, it ends at that frame's
    // right edge.
    infoLabel->setFrame(ui::Rect(title.x(), title.y(), title.width(), line));
    const double screen = ui::Screen::main().bounds().width();
    lineView->setFrame(ui::Rect(lineLeft, lineView->frame().y(), std::max(0.0, screen - 2 * lineLeft), 0.5));
}

JobNormalPublishNameViewController::JobNormalPublishNameViewController() = default;

// The field may be held elsewhere and outlive the screen, so its link back is cut.
JobNormalPublishNameViewController::~JobNormalPublishNameViewController() {
    if (nameInput) nameInput->delegate.reset();
}

void JobNormalPublishNameViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    setTitle("职位搜索");
    view()->setBackgroundColor(ColorAdditions::imWhiteColor());
    auto self = std::static_pointer_cast<JobNormalPublishNameViewController>(shared_from_this());
    // The button and the observers take the weak pointer, so their handlers do not keep the screen
    // alive and do nothing once it is gone.
    std::weak_ptr<JobNormalPublishNameViewController> weak = self;
    const double width = view()->bounds().width();

    // Search bar.
    searchView = ui::make<ui::View>(ui::Rect(0, 0, width, kNameSearchHeight));
    searchView->setBackgroundColor(ColorAdditions::imMidLightBkgColor());
    auto box = ui::make<ui::View>(ui::Rect(10, 6.5, width - 20, 30));
    box->setBackgroundColor(ColorAdditions::imWhiteColor());
    box->layer().setBorderWidth(0.5);
    box->layer().setBorderColor(ColorAdditions::imSepLineColor());
    box->layer().setCornerRadius(15);
    searchView->addSubview(box);
    auto icon = ui::make<ui::ImageView>(ui::Image::named("search_brownMiddle_dis"));
    ui::Size iconSize = icon->image() ? icon->image()->size() : ui::Size(14, 14);
    icon->setFrame(ui::Rect(18, (kNameSearchHeight - iconSize.height) / 2, iconSize.width, iconSize.height));
    searchView->addSubview(icon);
    const double inputX = 18 + iconSize.width + 10;
    // With a width of 320 and a 14 point icon, inputX is 42 and the field 265 wide: it ends at
    // 307, 3 points inside the box.
    nameInput = ui::make<ui::TextField>(ui::Rect(inputX, 6.5, std::max(0.0, 10 + width - 20 - 3 - inputX), 30));
    nameInput->setFont(FontAdditions::im28pxFont());
    nameInput->setTextColor(ColorAdditions::imDarkGrayColor());
    nameInput->setTintColor(ui::Color::blue());
    nameInput->setPlaceholder(nameText("job_publish_name_promp"));
    nameInput->setReturnKeyType(ui::ReturnKeyType::Done);
    nameInput->setClearButtonMode(ui::TextFieldViewMode::Always);
    nameInput->delegate = self;
    if (isUsableText(fd::Value(nameString))) nameInput->setText(nameString);
    searchView->addSubview(nameInput);

    // List, header.
    listView = ui::make<ui::TableView>(view()->bounds(), ui::TableViewStyle::Plain);
    listView->separatorStyle = ui::TableViewSeparatorStyle::None;
    listView->dataSource = self;
    listView->setDelegate(self);
    listView->setTableFooterView(ui::make<ui::View>());
    headerView = ui::make<ui::View>(ui::Rect(0, kNameSearchHeight, width, kNameHeaderHeight));
    headerView->setBackgroundColor(ColorAdditions::imWhiteColor());
    headerLabel = ui::make<ui::Label>();
    headerLabel->setFont(FontAdditions::im26pxFont());
    headerLabel->setTextColor(ColorAdditions::imLightGrayColor());
    const double labelHeight = StringSizeAdditions::imSizeWithFont("测试专用", headerLabel->font()).height;
    headerLabel->setFrame(ui::Rect(15, (kNameHeaderHeight - labelHeight) / 2, width - 15, labelHeight));
    headerView->addSubview(headerLabel);
    auto headerLine = ui::make<ui::View>(ui::Rect(0, 27.5, width, 0.5));
    headerLine->setBackgroundColor(ColorAdditions::imSepLineColor());
    headerView->addSubview(headerLine);

    // Footer with the clear-history button.
    footerView = ui::make<ui::View>(ui::Rect(0, 0, width, 80));
    footerView->setBackgroundColor(ColorAdditions::imWhiteColor());
    auto clear = ButtonAdditions::imButtonWithWhiteColorOrgFont();
    clear->setFrame(ui::Rect(15, 20, width - 30, 40));
    clear->layer().setBorderWidth(0.5);
    clear->layer().setBorderColor(ColorAdditions::imSepLineColor());
    clear->setTitle(nameText("job_publish_history_clear"));
    clear->addTarget(this, [weak](ui::Control&) {
        if (auto screen = weak.lock()) screen->clearHistory();
    }, ui::TouchUpInside);
    footerView->addSubview(clear);

    // The list goes in first so that the search bar and the header lie above it.
    view()->addSubview(listView);
    view()->addSubview(searchView);
    view()->addSubview(headerView);

    // Starts as history; initData turns it to hot when no history is stored, and needs the list,
    // header and footer built above.
    hotType = "history";
    initData();

    auto& center = fd::NotificationCenter::defaultCenter();
    observers_.push_back(center.observe(ui::TextField::kTextDidChangeNotification, nameInput.get(),
                                        [weak](const fd::Notification&) {
                                            if (auto screen = weak.lock()) screen->textFieldChangeHanler();
                                        }));
    observers_.push_back(center.observe(ui::Keyboard::kWillShowNotification, nullptr, [weak](const fd::Notification& n) {
        if (auto screen = weak.lock()) screen->willShowKeyboard(n.userInfo);
    }));
    observers_.push_back(center.observe(ui::Keyboard::kWillHideNotification, nullptr, [weak](const fd::Notification& n) {
        if (auto screen = weak.lock()) screen->willhiddenKeyboard(n.userInfo);
    }));
}

void JobNormalPublishNameViewController::viewDidAppear(bool animated) {
    IMBaseViewController::viewDidAppear(animated);
    // Opens the keyboard as soon as the screen is shown; viewDidAppear also runs on a return to
    // the screen, hence the first responder check.
    if (nameInput && !nameInput->isFirstResponder() && nameInput->canBecomeFirstResponder())
        nameInput->becomeFirstResponder();
}

void JobNormalPublishNameViewController::viewDidLayoutSubviews() {
    IMBaseViewController::viewDidLayoutSubviews();
    if (listView && headerView) placeList();
}

void JobNormalPublishNameViewController::initData() {
    auto proxy = JobPrivateDBManager::create()->jobPublishProxy();
    auto idle = proxy->get_DataWithIsDescOrderBy("history", true);
    // An empty history falls back to the hot list, which has no clear button in its footer.
    if (idle.empty()) {
        hotType = "hot";
        idle = proxy->get_DataWithIsDescOrderBy("hot", false);
        listView->setTableFooterView(ui::make<ui::View>());
    } else {
        listView->setTableFooterView(footerView);
    }
    hotListData.clear();
    for (auto& model : idle) {
        // History rows carry no category text; hot rows show the first one.
        model->upTypeName = hotType == "hot" ? nameFirstUpper(model->upTypeName) : std::string();
        hotListData.push_back(nameRowOf(model));
    }
    itemData.clear();
    for (auto& model : proxy->get_DataWithIsDescOrderBy("item", false)) {
        model->upTypeName = nameFirstUpper(model->upTypeName);
        // The stored weight is not used in a search: searchItems gives its copies a weight worked
        // out from the match position.
        model->typeWeight = -1;
        itemData.push_back(nameRowOf(model));
    }
    reloadData();
    // The hot list is reported with type 0, the history with an empty value.
    JobReport::jobPUReportWithDictionary("tjob_ptfb_zwss_show",
                                         hotType == "hot" ? fd::Value{{"type", 0}} : fd::Value());
}

// While searching, the header is hidden and the list starts right under the 43 point search bar;
// otherwise it starts at 71. In a 504 point view with a 216 point keyboard the list is 245 or 217
// high.
void JobNormalPublishNameViewController::placeList() {
    const double height = view()->bounds().height() - keyboardHeight;
    if (isUsableText(fd::Value(nameString)))
        listView->setFrame(ui::Rect(0, kNameSearchHeight, view()->bounds().width(),
                                    std::max(0.0, height - kNameSearchHeight)));
    else
        listView->setFrame(ui::Rect(0, kNameSearchHeight + kNameHeaderHeight, view()->bounds().width(),
                                    std::max(0.0, height - kNameHeaderHeight - kNameSearchHeight)));
}

void JobNormalPublishNameViewController::reloadData() {
    if (!isUsableText(fd::Value(nameString))) {
        if (hotType == "history") {
            headerLabel->setText(nameText("job_publish_history"));
            // A hidden header means a search has just ended, and starting that search had removed
            // the clear-history footer.
            if (headerView->isHidden()) listView->setTableFooterView(footerView);
        } else {
            headerLabel->setText(nameText("job_publish_hot"));
        }
        headerView->setHidden(false);
        placeList();
        listView->reloadData();
        return;
    }
    // Runs when a search starts; later keystrokes find the header hidden and go straight to the
    // filtering.
    if (!headerView->isHidden()) {
        listView->setFrame(ui::Rect(0, kNameSearchHeight, view()->bounds().width(),
                                    std::max(0.0, view()->bounds().height() - keyboardHeight - kNameSearchHeight)));
        listView->setTableFooterView(ui::make<ui::View>());
        headerView->setHidden(true);
    }
    // The cleaned text replaces nameString, so the publish row's title, the rules and the name
    // handed over use it, while the field keeps what was typed.
    nameString = fd::removingWhitespace(nameString);
    listData = searchItems(itemData, nameString);
    listView->reloadData();
}

// Three cases by how far the Han prefix reaches. All Han, such as "销售", is looked up in the names;
// a text that starts with something else, such as "xs", is turned into a code and looked up in the
// codes; a mix such as "销售a" matches no item. The row for publishing the typed name is added in
// each case.
std::vector<std::shared_ptr<JobSimpleListCellModel>> JobNormalPublishNameViewController::searchItems(
    const std::vector<std::shared_ptr<JobSimpleListCellModel>>& items, const std::string& input) {
    // The leading run of Han characters.
    std::string prefix;
    for (char32_t c : fd::toCodePoints(input)) {
        if (!nameIsHan(c)) break;
        fd::appendCodePoint(prefix, c);
    }
    struct Candidate {
        std::shared_ptr<JobNormalPublishModel> model;
        int64_t weight;
    };
    std::vector<Candidate> found;
    // Byte lengths are compared: "销售a" has a prefix of 6 bytes out of 7.
    if (prefix.size() < input.size()) {
        // Pinyin: only items the Han prefix did not weigh, i.e. every item when there is no prefix.
        if (prefix.empty()) {
            const std::string code = jobTemplateTypeCode(input);
            for (const auto& row : items) {
                auto model = nameTemplateOf(*row);
                if (!model || !model->typeCode) continue;
                // An empty code would be found at position 0 of any item's code, so it is made to
                // match nothing.
                const size_t at = code.empty() ? std::string::npos : model->typeCode->find(code);
                if (at == std::string::npos) continue;
                found.push_back({model, 10 * static_cast<int64_t>(fd::utf16Length(model->typeCode->substr(0, at)))});
            }
        }
    } else {
        for (const auto& row : items) {
            auto model = nameTemplateOf(*row);
            if (!model || !model->typeName) continue;
            const size_t at = model->typeName->find(prefix);
            if (at == std::string::npos) continue;
            // Matches nearer the start weigh less. For "销售", "销售代表" weighs 0 and "电话销售" 20: find
            // gives byte 6, which is counted back into 2 UTF-16 units.
            found.push_back({model, 10 * static_cast<int64_t>(fd::utf16Length(model->typeName->substr(0, at)))});
        }
    }
    // Stable, so items of equal weight keep their order from the database.
    std::stable_sort(found.begin(), found.end(),
                     [](const Candidate& a, const Candidate& b) { return a.weight < b.weight; });

    std::vector<std::shared_ptr<JobSimpleListCellModel>> result;
    result.reserve(found.size() + 1);
    for (const auto& candidate : found) {
        // A copy, because the models in itemData are shared by later searches and the weight
        // belongs to this one. Fields not copied stay at their defaults.
        auto copy = std::make_shared<JobNormalPublishModel>();
        copy->typeName = candidate.model->typeName;
        copy->typeId = candidate.model->typeId;
        copy->typeCode = candidate.model->typeCode;
        copy->upTypeName = candidate.model->upTypeName;
        copy->typeWeight = candidate.weight;
        result.push_back(nameRowOf(std::move(copy)));
    }
    auto custom = std::make_shared<JobNormalPublishModel>();
    custom->typeName = "发布“" + input + "”";
    custom->type = std::string("item");
    // The negative weight is how didSelectRowAtIndexPath recognises this row; matches weigh 0 or
    // more.
    custom->typeWeight = -1;
    auto customRow = nameRowOf(std::move(custom));
    // The table shows at most kMaxRows rows, so in a long result this row takes the last visible
    // place instead of the end.
    if (result.size() < static_cast<size_t>(kMaxRows))
        result.push_back(customRow);
    else
        result.insert(result.begin() + (kMaxRows - 1), customRow);
    return result;
}

bool JobNormalPublishNameViewController::isSearchStatus() const {
    return isUsableText(fd::Value(nameString)) && listData.has_value();
}

void JobNormalPublishNameViewController::clearHistory() {
    // Must run before hotType changes below, or the hot rows would be deleted instead of the
    // history.
    JobPrivateDBManager::create()->jobPublishProxy()->delete_Data(hotType);
    listView->setTableFooterView(ui::make<ui::View>());
    headerLabel->setText(nameText("job_publish_hot"));
    hotType = "hot";
    hotListData.clear();
    for (auto& model : JobPrivateDBManager::create()->jobPublishProxy()->get_DataWithIsDescOrderBy("hot", false)) {
        model->upTypeName = nameFirstUpper(model->upTypeName);
        hotListData.push_back(nameRowOf(model));
    }
    listView->reloadData();
}

bool JobNormalPublishNameViewController::hiddenKeyboard() {
    view()->endEditing(true);
    return true;
}

bool JobNormalPublishNameViewController::textFieldShouldReturn(ui::TextField&) {
    hiddenKeyboard();
    return true;
}

void JobNormalPublishNameViewController::textFieldChangeHanler() {
    nameString = nameInput->text();
    reloadData();
}

// The pointer refers to a member's rows and holds until that list is next refilled.
const std::vector<std::shared_ptr<JobSimpleListCellModel>>* JobNormalPublishNameViewController::shownRows() const {
    if (isSearchStatus()) return &*listData;
    return &hotListData;
}

int JobNormalPublishNameViewController::numberOfRowsInSection(ui::TableView&, int) {
    // The cap covers the history and hot lists too, not just search results.
    return static_cast<int>(std::min<size_t>(shownRows()->size(), kMaxRows));
}

std::shared_ptr<ui::TableViewCell> JobNormalPublishNameViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                             ui::IndexPath path) {
    auto cell = std::dynamic_pointer_cast<JobNormalPublishNameTableViewCell>(
        table.dequeueReusableCellWithIdentifier(kCellIdentify));
    if (!cell) cell = ui::make<JobNormalPublishNameTableViewCell>(kCellIdentify);
    const size_t row = static_cast<size_t>(path.row);
    std::shared_ptr<JobSimpleListCellModel> data;
    if (!isSearchStatus() && row < hotListData.size())
        data = hotListData[row];
    else if (listData && row < listData->size())
        data = (*listData)[row];
    cell->setCellData(data);
    return cell;
}

void JobNormalPublishNameViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, false);
    hiddenKeyboard();
    const size_t row = static_cast<size_t>(path.row);
    std::shared_ptr<JobSimpleListCellModel> chosen;
    if (!isSearchStatus() && row < hotListData.size())
        chosen = hotListData[row];
    else if (listData && row < listData->size())
        chosen = (*listData)[row];
    auto model = chosen ? nameTemplateOf(*chosen) : nullptr;
    const int64_t weight = model ? model->typeWeight : 0;

    // 1 is a hot row and 2 a history row while no search result is held, 3 a row of negative
    // weight among several, 4 such a row alone, and 0 the rest. It is reported before the name is
    // checked, so refused names count as well.
    int64_t kind = 0;
    if (!listData || listData->empty())
        kind = hotType == "hot" ? 1 : 2;
    else if (weight < 0)
        kind = listData->size() == 1 ? 4 : 3;
    JobReport::jobPUReportWithDictionary("tjob_ptfb_zwss_mingc_click", fd::Value{{"name", kind}});
    if (!model) return;

    if (weight < 0) {
        // Checked in order against the typed name, not the row's title, and the first failure
        // gives the hint. "C++" passes the last rule because not all of it is letters and digits;
        // "abc12" is refused there. A pattern that does not compile refuses the name as well.
        static const std::pair<const char*, const char*> kRules[] = {
            {"^(.){2,12}$", "职位名称只能填写2-12个字"},
            {"^[0-9A-Za-z\u4e00-\u9fa5()（）                         +#/]+$", "职位名称只能填写汉字、字母、数字和()+#/"},
            {"^(?![0-9a-zA-Z]+$)[0-9A-Za-z\u4e00-\u9fa5()（）+#/]+$", "职位名称不能全是数字和字母"},
        };
        for (const auto& [pattern, hint] : kRules) {
            auto regex = fd::Regex::compile(pattern, fd::Regex::CaseInsensitive);
            if (!regex || !regex->matchesWhole(nameString)) {
                IMUIUtility::showFailedHintCompletionBlock(hint, nullptr);
                return;
            }
        }
        // A free name has no job id, and isSelect is set without asking the server.
        auto picked = std::make_shared<JobPublishModel>();
        picked->jobtitle = nameString;
        picked->isSelect = true;
        handOver(picked);
        return;
    }
    requestCategory(model);
}

void JobNormalPublishNameViewController::requestCategory(const std::shared_ptr<JobNormalPublishModel>& model) {
    IMUIUtility::showLoading(nameText("Loading"));
    if (!proxy) proxy = JobPublishListProxy::create();
    auto opener = delegate.lock();
    // City "1" is sent when the delegate is gone.
    const std::string city = opener ? opener->cityId() : "1";
    std::weak_ptr<JobNormalPublishNameViewController> weak =
        std::static_pointer_cast<JobNormalPublishNameViewController>(shared_from_this());
    proxy->reqJobNormalPublishCategoryWithDataWithCityIdReqBlock(
        model->typeId.value_or(""), city, [weak, model](const fd::Value& result, bool ok) {
            // Comes before the screen check, so that the loading hint goes away even if the user
            // has left.
            IMUIUtility::hideLoading();
            auto screen = weak.lock();
            if (!screen) return;
            if (!ok || !result.is_object()) {
                IMUIUtility::showFailedHintCompletionBlock(nameText("server_fail"), nullptr);
                return;
            }
            auto picked = std::make_shared<JobPublishModel>();
            picked->jobtitle = model->typeName;
            picked->jobid = model->typeId;
            picked->jobinfo = nameReplyText(result, "info");
            picked->salid = nameReplyText(result, "salaryid");
            picked->sal = nameReplyText(result, "salaryname");
            auto type = result.find("type");
            // Type 2 sets the flag; a missing type leaves it false.
            picked->isSelect = type != result.end() && ValueReading::longLongValue(*type) == 2;
            screen->handOver(picked);
        });
}

void JobNormalPublishNameViewController::handOver(const std::shared_ptr<JobPublishModel>& picked) {
    auto opener = delegate.lock();
    // With the delegate gone nothing is handed over and the screen stays open.
    if (!opener) return;
    opener->jobNameSelectedData(picked);
    backAction();
}

void JobNormalPublishNameViewController::willShowKeyboard(const fd::Value& userInfo) {
    auto end = ui::Keyboard::rectFromUserInfo(userInfo, ui::Keyboard::kFrameEndKey);
    // A frame that starts at or below the screen's bottom edge, or has no height, is not a visible
    // keyboard, so the layout stays as it is.
    if (!end || end->y() >= ui::Screen::main().bounds().height() || end->height() <= 0) return;
    isShowKeyboard = true;
    const double duration = keyboardDuration(userInfo);
    const double height = end->height();
    std::weak_ptr<JobNormalPublishNameViewController> weak =
        std::static_pointer_cast<JobNormalPublishNameViewController>(shared_from_this());
    ui::View::animate(duration, [weak, height] {
        if (auto screen = weak.lock()) {
            // Set first, since placeList reads it; inside the animation block the list's new frame
            // is animated.
            screen->keyboardHeight = height;
            screen->placeList();
        }
    });
}

void JobNormalPublishNameViewController::willhiddenKeyboard(const fd::Value& userInfo) {
    isShowKeyboard = false;
    std::weak_ptr<JobNormalPublishNameViewController> weak =
        std::static_pointer_cast<JobNormalPublishNameViewController>(shared_from_this());
    ui::View::animate(keyboardDuration(userInfo), [weak] {
        if (auto screen = weak.lock()) {
            screen->keyboardHeight = 0;
            screen->placeList();
        }
    });
}

double JobNormalPublishNameViewController::keyboardDuration(const fd::Value& userInfo) {
    // For a value that is not an object the iterator is already end, so the default duration is
    // used; a duration that is not a number gives the default too.
    auto it = userInfo.is_object() ? userInfo.find(ui::Keyboard::kAnimationDurationKey) : userInfo.end();
    return it != userInfo.end() && it->is_number() ? it->get<double>() : ui::Keyboard::kAnimationDuration;
}
