/*
 * Lets the user pick the position for an interview, from a paged list or by typing a name. A page
 * travels from requestPage to reqPositionListSuccess, is turned into rows on a background queue,
 * and comes back to the main thread in dataAnalyzeComplete, which fills listData. currentPageNum
 * ties these steps together: it is raised before a further page is requested and lowered again if
 * that request fails. Both ways of choosing end by telling the delegate and popping the screen.
 * The keyboard handlers record keyboardHeight, from which placeList works out the list's height.
 * The views must exist before initData runs, because the answer to its request writes to listView.
 */
#include "invitations/interview/JobChatInterNameViewController.h"

#include "base/screen/ButtonAdditions.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/ImageAdditions.h"
#include "base/ValueReading.h"
#include "foundation/Bundle.h"
#include "foundation/GlobalQueue.h"
#include "foundation/MainQueue.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Text.h"
#include "publishing/templates/JobNormalPublishNameViewController.h"
#include "storage/models/JobModels.h"
#include "storage/models/JobPositionDataModel.h"
#include "ui/Keyboard.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "widgets/IMUIUtility.h"

#include <algorithm>

namespace {

const ui::Color kLineColor = ColorAdditions::colorWithHex(0xe1e2e3);

// The first `units` UTF-16 units, one fewer when the cut would split a surrogate pair.
std::string chatNameCut(const std::string& text, size_t units) {
    // The limit counts UTF-16 units, and a character outside the basic plane takes two. With a
    // limit of 12, eleven Chinese characters and one such emoji make 13 units; the cut leaves half
    // of the pair as unit 12, and dropping it returns the eleven characters.
    std::u16string wide = fd::toUtf16(text);
    if (wide.size() <= units) return text;
    wide.resize(units);
    if (!wide.empty() && wide.back() >= 0xD800 && wide.back() <= 0xDBFF) wide.pop_back();
    return fd::fromUtf16(wide);
}

std::shared_ptr<JobNormalPublishModel> chatNameModelOf(const JobSimpleListCellModel& row) {
    // The pointer form of any_cast gives null for another type instead of throwing, so a row with
    // different user data just has no model.
    if (auto model = std::any_cast<std::shared_ptr<JobNormalPublishModel>>(&row.userData)) return *model;
    return nullptr;
}

double chatNameKeyboardDuration(const fd::Value& userInfo) {
    // When userInfo is not an object, end() is compared with end() below, so it gets the default
    // duration just like a missing or non-numeric entry.
    auto it = userInfo.is_object() ? userInfo.find(ui::Keyboard::kAnimationDurationKey) : userInfo.end();
    return it != userInfo.end() && it->is_number() ? it->get<double>() : ui::Keyboard::kAnimationDuration;
}

}  // namespace

JobChatInterNameViewController::~JobChatInterNameViewController() {
    // The field is null if the view was never loaded.
    if (nameInput) nameInput->delegate.reset();
}

std::shared_ptr<JobChatInterNameViewController> JobChatInterNameViewController::self() {
    return std::static_pointer_cast<JobChatInterNameViewController>(shared_from_this());
}

void JobChatInterNameViewController::viewDidLoad() {
    IMBasePullToRefreshViewController::viewDidLoad();
    setTitle("选择职位");
    view()->setBackgroundColor(ColorAdditions::imWhiteColor());
    auto me = self();
    // The button and the observers capture this weak pointer, so they do not keep the screen alive
    // and do nothing once it is gone.
    std::weak_ptr<JobChatInterNameViewController> weak = me;
    const double width = ui::Screen::main().bounds().width();

    searchView = ui::make<ui::View>(ui::Rect(0, 0, width, kBarHeight));
    searchView->setBackgroundColor(ColorAdditions::imWhiteColor());
    auto box = ui::make<ui::View>(ui::Rect(10, 6.5, width - 60, 30));
    box->setBackgroundColor(ColorAdditions::imWhiteColor());
    box->layer().setBorderWidth(0.5);
    box->layer().setBorderColor(kLineColor);
    box->layer().setCornerRadius(15);
    searchView->addSubview(box);
    nameInput = ui::make<ui::TextField>(ui::Rect(18, 7, width - 70, 30));
    nameInput->setFont(ui::Font::systemFont(14));
    nameInput->setTextColor(ColorAdditions::colorWithHex(0x1b1b1b));
    nameInput->setPlaceholder("请输入其他职位");
    nameInput->setReturnKeyType(ui::ReturnKeyType::Done);
    nameInput->setClearButtonMode(ui::TextFieldViewMode::Always);
    nameInput->delegate = me;
    searchView->addSubview(nameInput);
    submitButton = ButtonAdditions::imButtonWithWhiteColor();
    submitButton->setFrame(ui::Rect(width - 50, 7, 50, 30));
    submitButton->setTitle(fd::Bundle::main().localizedString("Confirm"));
    submitButton->setBackgroundImage(ImageAdditions::imageFromColor(ColorAdditions::imWhiteColor()),
                                     ui::StateHighlighted);
    submitButton->addTarget(this, [weak](ui::Control&) {
        if (auto s = weak.lock()) s->submitButtonClickHandler();
    }, ui::TouchUpInside);
    // Off while the field is empty; textFieldChangeHanler turns it on at the first text.
    setSubmitEnabled(false);
    searchView->addSubview(submitButton);
    auto line = ui::make<ui::View>(ui::Rect(0, kBarHeight - 0.5, width, 0.5));
    line->setBackgroundColor(kLineColor);
    searchView->addSubview(line);

    listView = ui::make<ui::TableView>(ui::Rect(0, kBarHeight, width, std::max(0.0, view()->bounds().height() - kBarHeight)),
                                       ui::TableViewStyle::Plain);
    listView->separatorStyle = ui::TableViewSeparatorStyle::None;
    listView->dataSource = me;
    listView->setDelegate(me);
    listView->setTableFooterView(ui::make<ui::View>());
    view()->addSubview(listView);
    // Added after the list, so the bar lies in front wherever the two overlap.
    view()->addSubview(searchView);

    // Page size and filters must be set before initData below, which sends them with the first
    // request.
    pageSize = kPageSize;
    positionType = JobPositionMgrProxy::kNoFilter;
    positionState = 1;
    positionClass = JobPositionMgrProxy::kNoFilter;
    auto& center = fd::NotificationCenter::defaultCenter();
    observers_.push_back(center.observe(ui::Keyboard::kWillShowNotification, nullptr, [weak](const fd::Notification& n) {
        if (auto s = weak.lock()) s->willShowKeyboard(n.userInfo);
    }));
    observers_.push_back(center.observe(ui::Keyboard::kWillHideNotification, nullptr, [weak](const fd::Notification& n) {
        if (auto s = weak.lock()) s->willhiddenKeyboard(n.userInfo);
    }));
    // Naming nameInput as the sender limits this observer to changes of that field, while the
    // keyboard observers accept any sender.
    observers_.push_back(center.observe(ui::TextField::kTextDidChangeNotification, nameInput.get(),
                                        [weak](const fd::Notification&) {
                                            if (auto s = weak.lock()) s->textFieldChangeHanler();
                                        }));
    initData();
}

void JobChatInterNameViewController::viewDidLayoutSubviews() {
    IMBasePullToRefreshViewController::viewDidLayoutSubviews();
    // A layout pass can come before the list is built. With the keyboard up, placeList still uses
    // the recorded height, so the list is not stretched back under the keyboard.
    if (listView) placeList();
}

void JobChatInterNameViewController::initData() {
    listData.clear();
    // One proxy serves all pages. The delegate pointer shares ownership with this object but
    // points at its JobPositionMgrProxyDelegate base.
    if (!jobPositionMgrProxy) {
        jobPositionMgrProxy = JobPositionMgrProxy::init();
        jobPositionMgrProxy->setDelegate(std::shared_ptr<JobPositionMgrProxyDelegate>(
            self(), static_cast<JobPositionMgrProxyDelegate*>(this)));
    }
    // Taken down again in dataAnalyzeComplete or reqPositionErrorWithDataType, so each outcome of
    // the request has to reach one of them.
    IMUIUtility::showLoading("");
    currentPageNum = 1;
    requestPage();
}

void JobChatInterNameViewController::requestPage() {
    jobPositionMgrProxy->reqPositionListWithPageNumWithPageSizeWithTypeWithStateWithClass(
        currentPageNum, pageSize, positionType, positionState, positionClass);
}

void JobChatInterNameViewController::hyloRefreshTableFooterDidTriggerRefresh(HyloRefreshTableFooterView& footer) {
    IMBasePullToRefreshViewController::hyloRefreshTableFooterDidTriggerRefresh(footer);
    // Raised first because requestPage reads it.
    ++currentPageNum;
    requestPage();
}

std::string JobChatInterNameViewController::updateDayText(const std::optional<std::string>& updatetime) {
    // The texts "null", in any case, and "(null)" count as a missing date.
    if (!updatetime || updatetime->empty() || fd::equalsCaseInsensitive(*updatetime, "null") ||
        *updatetime == "(null)")
        return {};
    if (*updatetime == "今天") return "今天";
    std::vector<std::string> parts;
    size_t start = 0;
    // Splits at each dash and keeps empty parts. "2024-12-13" gives three parts and so "12-13",
    // while "12-13" gives two and so an empty text. Anything after the day stays: "2024-12-13
    // 10:00" becomes "12-13 10:00".
    for (;;) {
        size_t dash = updatetime->find('-', start);
        parts.push_back(updatetime->substr(start, dash == std::string::npos ? std::string::npos : dash - start));
        if (dash == std::string::npos) break;
        start = dash + 1;
    }
    return parts.size() == 3 ? parts[1] + "-" + parts[2] : std::string();
}

std::vector<std::shared_ptr<JobSimpleListCellModel>> JobChatInterNameViewController::rowsOf(
    const std::vector<std::shared_ptr<JobPositionDataModel>>& positions) {
    std::vector<std::shared_ptr<JobSimpleListCellModel>> rows;
    rows.reserve(positions.size());
    for (const auto& position : positions) {
        // Skipping null positions keeps null rows out of listData, which didSelectRowAtIndexPath
        // dereferences without a check.
        if (!position) continue;
        auto model = std::make_shared<JobNormalPublishModel>();
        model->typeName = position->jobtitle;
        model->typeId = position->jobid;
        model->upTypeName = updateDayText(position->updatetime);
        auto row = std::make_shared<JobSimpleListCellModel>();
        row->title = position->jobtitle.value_or("");
        row->userData = std::move(model);
        rows.push_back(std::move(row));
    }
    return rows;
}

void JobChatInterNameViewController::reqPositionListSuccess(const PositionList& list) {
    std::weak_ptr<JobChatInterNameViewController> weak = self();
    // The list is captured by value and rowsOf touches no member, so the work can run off the main
    // thread. The weak pointer is locked only after the return to the main thread, where the views
    // may be changed.
    fd::dispatchGlobal(
        [weak, list] {
            auto rows = rowsOf(list);
            fd::dispatchMain([weak, rows = std::move(rows)] {
                if (auto s = weak.lock()) s->dataAnalyzeComplete(rows);
            });
        },
        fd::QueuePriority::Background);
}

void JobChatInterNameViewController::dataAnalyzeComplete(const std::vector<std::shared_ptr<JobSimpleListCellModel>>& rows) {
    IMUIUtility::hideLoading();
    // The first page replaces the rows and later ones are appended. An empty first page leaves
    // listData as initData cleared it.
    if (currentPageNum == 1) {
        if (!rows.empty()) listData = rows;
    } else {
        listData.insert(listData.end(), rows.begin(), rows.end());
    }
    listView->reloadData();
    doneMoreLoadingTableViewData(*listView);
    // A page shorter than pageSize is taken as the last. With exactly 20 positions the footer
    // stays after page 1, page 2 then brings 0 rows, and the footer goes.
    if (rows.size() < static_cast<size_t>(pageSize)) removeMoreLoadFooterView(*listView);
    else setMoreLoadTableFooter(*listView);
}

void JobChatInterNameViewController::reqPositionErrorWithDataType(const std::string& message, const std::string&) {
    IMUIUtility::hideLoading();
    // Only a failed first page shows the message. For a later one the number steps back, say from
    // 3 to 2, so the next pull asks for page 3 again.
    if (currentPageNum == 1) {
        IMUIUtility::showFailedHintCompletionBlock(message, nullptr);
        return;
    }
    --currentPageNum;
    doneMoreLoadingTableViewData(*listView);
}

std::shared_ptr<ui::TableViewCell> JobChatInterNameViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                       ui::IndexPath path) {
    auto cell = std::dynamic_pointer_cast<JobNormalPublishNameTableViewCell>(
        table.dequeueReusableCellWithIdentifier(cellIdentify));
    // The cast gives null both when there is no cell to reuse and when the cell has another type;
    // either way a new one is made.
    if (!cell) cell = ui::make<JobNormalPublishNameTableViewCell>(cellIdentify);
    const size_t row = static_cast<size_t>(path.row);
    cell->setCellData(row < listData.size() ? listData[row] : nullptr);
    return cell;
}

void JobChatInterNameViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, false);
    view()->endEditing(true);
    const size_t row = static_cast<size_t>(path.row);
    // A row outside the list or without a model tells the delegate nothing, but the screen still
    // goes back.
    auto model = row < listData.size() ? chatNameModelOf(*listData[row]) : nullptr;
    if (model) {
        if (auto d = delegate.lock()) d->selecteFinishWithNameWithId(model->typeName.value_or(""), model->typeId.value_or(""));
    }
    if (auto* navigation = navigationController()) navigation->popViewController(true);
}

void JobChatInterNameViewController::setSubmitEnabled(bool enabled) {
    submitButton->setTitleColor(enabled ? ColorAdditions::imQvOrangeColor() : ColorAdditions::colorWithHex(0x808080));
    submitButton->setUserInteractionEnabled(enabled);
}

void JobChatInterNameViewController::textFieldChangeHanler() {
    std::string text = nameInput->text();
    if (!text.empty()) setSubmitEnabled(true);
    // While pinyin is being composed the field holds marked letters that will turn into fewer
    // characters, so a cut at that moment would spoil the input. The limit applies once nothing is
    // marked.
    const bool composing = ui::Keyboard::shared().inputLanguage() == "zh-Hans" && nameInput->markedTextRange();
    if (!composing && fd::utf16Length(text) > kMaxNameUnits) nameInput->setText(chatNameCut(text, kMaxNameUnits));
    // Read back from the field, so that inputString holds the text after the cut.
    inputString = nameInput->text();
}

bool JobChatInterNameViewController::textFieldShouldClear(ui::TextField&) {
    setSubmitEnabled(false);
    return true;
}

bool JobChatInterNameViewController::textFieldShouldReturn(ui::TextField&) {
    view()->endEditing(true);
    return true;
}

void JobChatInterNameViewController::submitButtonClickHandler() {
    const std::string name = inputString.value_or("");
    // The minimum counts UTF-16 units, so two Latin letters pass as well as two Chinese
    // characters. Before any typing inputString is unset, which gives length 0 and the hint.
    if (fd::utf16Length(name) < 2) {
        IMUIUtility::showFailedHintCompletionBlock(kShortNameHint, nullptr);
        return;
    }
    if (auto d = delegate.lock()) d->selecteFinishWithNameWithId(name, "0");
    if (auto* navigation = navigationController()) navigation->popViewController(true);
}

void JobChatInterNameViewController::placeList() {
    // In a view 600 points high, a 216-point keyboard and the 44-point bar leave 600 - 216 - 44 =
    // 340; without the keyboard it is 556. The position and width stay as they are.
    const ui::Rect f = listView->frame();
    listView->setFrame(ui::Rect(f.x(), f.y(), f.width(),
                                std::max(0.0, view()->bounds().height() - keyboardHeight - kBarHeight)));
}

void JobChatInterNameViewController::willShowKeyboard(const fd::Value& userInfo) {
    auto end = ui::Keyboard::rectFromUserInfo(userInfo, ui::Keyboard::kFrameEndKey);
    // A keyboard with no frame, no height, or a top edge at or below the screen's bottom covers
    // nothing, so the list keeps its height.
    if (!end || end->y() >= ui::Screen::main().bounds().height() || end->height() <= 0) return;
    isShowKeyboard = true;
    // Must be set before the animation, because placeList reads it there.
    keyboardHeight = end->height();
    std::weak_ptr<JobChatInterNameViewController> weak = self();
    ui::View::animate(chatNameKeyboardDuration(userInfo), [weak] {
        if (auto s = weak.lock()) s->placeList();
    });
}

void JobChatInterNameViewController::willhiddenKeyboard(const fd::Value& userInfo) {
    isShowKeyboard = false;
    // Zero makes placeList give the list all the room under the bar again.
    keyboardHeight = 0;
    std::weak_ptr<JobChatInterNameViewController> weak = self();
    ui::View::animate(chatNameKeyboardDuration(userInfo), [weak] {
        if (auto s = weak.lock()) s->placeList();
    });
}
