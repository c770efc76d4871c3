/*
 * Builds a page for a list of recommended job seekers and lets the user tick some of them for one
 * free push request. The count left and the records are set before the page loads, because
 * viewDidLoad writes the count into its labels. A tick lives in three places that must agree: the
 * record's isSelected, the row's check box and selectedCount, from which the invite button's title
 * is made. The invite button turns the ticked records into two id lists for the detail proxy,
 * which answers through the success or the failure callback.
 */
#include "invitations/result/JobInviteSucceedListViewController.h"

#include "invitations/result/InviteResultLayout.h"
#include "net/report/JobReport.h"
#include "base/screen/ButtonAdditions.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/IMAttributeString.h"
#include "base/screen/StringSizeAdditions.h"
#include "foundation/Bundle.h"
#include "foundation/Value.h"
#include "resumes/JobResumeDetailViewController.h"
#include "resumes/search/jobs/JobInviteResultOpener.h"
#include "invitations/result/JobInviteSucceedListCell.h"
#include "invitations/result/JobInviteSucceedViewController.h"
#include "hub/support/UserValues.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "widgets/IMUIUtility.h"

#include <algorithm>

namespace {
constexpr double kBottomHeight = 50;
constexpr const char* kFreeInviteKey = "Job_FreeInvite_number";

ui::Color hexColor(const char* code) { return ColorAdditions::colorWithStringColorAlpha(code, 1); }

std::shared_ptr<ui::View> lineAt(double y, double width) {
    auto line = ui::make<ui::View>(ui::Rect(0, y, width, 0.5));
    line->setBackgroundColor(hexColor("#e1e2e3"));
    return line;
}
}  // namespace

void JobInviteSucceedListViewController::installOpener() {
    // Stores factories in the opener, so a caller can get either screen as a plain
    // IMBaseViewController. Each factory fills the screen before returning it, as the labels built
    // in viewDidLoad read the count once.
    JobInviteResultOpener::listMaker() = [](const fd::Value& seekers, int32_t left) {
        auto screen = std::make_shared<JobInviteSucceedListViewController>();
        screen->setDataArray(seekers);
        screen->setRemainCount(left);
        return std::static_pointer_cast<IMBaseViewController>(screen);
    };
    JobInviteResultOpener::sentMaker() = [](int32_t left) {
        auto screen = std::make_shared<JobInviteSucceedViewController>();
        screen->setRemainCount(left);
        return std::static_pointer_cast<IMBaseViewController>(screen);
    };
}

void JobInviteSucceedListViewController::setDataArray(const fd::Value& list) {
    // Cleared before the type check, so a value that is not an array leaves an empty list and not
    // the former one. Items that are not objects are skipped, which means row numbers follow the
    // kept records and not the positions in the input.
    resumes.clear();
    if (!list.is_array()) return;
    for (const auto& item : list)
        if (item.is_object()) resumes.push_back(JobResumeModel::initWithDictionary(item));
}

std::string JobInviteSucceedListViewController::limitHint(int32_t remain) {
    // The number appears twice, as what is left and as the most that may be ticked: with 3 left,
    // both places say 3.
    return "您今日还可免费邀请" + std::to_string(remain) + "次，请最多选择" + std::to_string(remain) + "位求职者发送邀请！";
}

void JobInviteSucceedListViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    JobReport::jobPUReportWithDictionary("tjob_jlmy_yqcgy_show", fd::Value{{"jobs", "1"}});
    setTitle("免费邀请");
    detailProxy = JobResumeDetailProxy::init();
    // shared_from_this needs the screen to be owned by a shared_ptr already, as it is when
    // installOpener's factory makes it.
    auto self = std::static_pointer_cast<JobInviteSucceedListViewController>(shared_from_this());
    // This shared_ptr shares ownership with self but points at the delegate base inside the
    // object. With several base classes that address can differ from the screen's own, so the
    // static_cast must do the adjustment. The table's dataSource and delegate are set the same way
    // below.
    detailProxy->setDelegate(std::shared_ptr<JobResumeDetailProxyDelegate>(self, static_cast<JobResumeDetailProxyDelegate*>(this)));
    std::weak_ptr<JobInviteSucceedListViewController> weak = self;
    // Turns a member function into a tap handler. The handler holds the screen weakly, because the
    // screen owns the buttons and a strong pointer in them would keep the screen alive for good.
    auto onTap = [weak](void (JobInviteSucceedListViewController::*action)()) {
        return [weak, action](ui::Control&) {
            if (auto page = weak.lock()) ((*page).*action)();
        };
    };

    const ui::Rect screen = ui::Screen::main().bounds();
    const double width = screen.width();

    // The head: the check, "邀请成功！", the count left, then the list's caption.
    topView = ui::make<ui::View>(ui::Rect(0, 0, width, 167));
    topView->setBackgroundColor(ui::Color::whiteColor());
    const ui::Font titleFont = ui::Font::systemFont(17);
    const std::string title = "邀请成功！";
    const double titleWidth = StringSizeAdditions::imSizeWithFont(title, titleFont).width;
    // The title sits 10 points right of centre to make room for the 22-point icon and its 5-point
    // gap on the left. On a 320-point screen with a title 90 wide, the title starts at 125 and the
    // icon at 98.
    auto titleLabel = ui::make<ui::Label>(ui::Rect(width / 2 + 10 - titleWidth / 2, 32, titleWidth, 22));
    titleLabel->setFont(titleFont);
    titleLabel->setTextColor(hexColor("#1b1b1b"));
    titleLabel->setText(title);
    topView->addSubview(titleLabel);
    auto icon = std::make_shared<ui::ImageView>(ui::Image::named("jobcompany_icon_checked"));
    icon->setFrame(ui::Rect(titleLabel->frame().x() - 5 - 22, 32, 22, 22));
    topView->addSubview(icon);
    subTitleLabel = ui::make<ui::Label>(ui::Rect(0, 32 + 22 + 18, width, 60));
    subTitleLabel->setFont(ui::Font::systemFont(14));
    subTitleLabel->setTextColor(hexColor("#808080"));
    subTitleLabel->setTextAlignment(ui::TextAlignment::Center);
    subTitleLabel->setNumberOfLines(0);
    subTitleLabel->setAttributedText(IMAttributeString::imAttributeStringWithString(
        "请等待Ta的来电或者消息\n今日还可免费邀请 <font color='#FF7700'>" + std::to_string(remainCount) +
        "</font> 位求职者"));
    topView->addSubview(subTitleLabel);
    topView->addSubview(lineAt(166.5, width));
    // Takes the last 37 of the head's 167 points, from 130 to 167, so the caption touches the
    // first row.
    auto listHeader = ui::make<ui::View>(ui::Rect(0, 167 - 37, width, 37));
    listHeader->setBackgroundColor(hexColor("#edeff1"));
    auto caption = ui::make<ui::Label>(ui::Rect(15, 6, width - 40, 31));
    caption->setFont(ui::Font::systemFont(12));
    caption->setTextColor(hexColor("#808080"));
    caption->setText("为您推荐以下求职者");
    listHeader->addSubview(caption);
    topView->addSubview(listHeader);

    auto footer = ui::make<ui::View>(ui::Rect(0, 0, width, 80));
    footer->setBackgroundColor(std::nullopt);
    footer->addSubview(lineAt(0, width));
    findMoreBtn = ButtonAdditions::imWhiteBorderBtn();
    findMoreBtn->setFrame(ui::Rect(20, 13, width - 40, 40));
    findMoreBtn->setTitle("查找其他人才");
    findMoreBtn->addTarget(this, onTap(&JobInviteSucceedListViewController::findMoreBtnClicked), ui::TouchUpInside);
    footer->addSubview(findMoreBtn);

    // The list ends where the bottom bar begins; the bar is placed at this same value, so both
    // must change together.
    const double listHeight = screen.height() - kTopBarHeight - kBottomHeight;
    tableView = std::make_shared<ui::TableView>(ui::Rect(0, 0, width, listHeight), ui::TableViewStyle::Plain);
    tableView->setBackgroundColor(ui::Color::whiteColor());
    tableView->separatorStyle = ui::TableViewSeparatorStyle::None;
    tableView->rowHeight = 75;
    tableView->dataSource = std::shared_ptr<ui::TableViewDataSource>(self, static_cast<ui::TableViewDataSource*>(this));
    tableView->delegate = std::shared_ptr<ui::TableViewDelegate>(self, static_cast<ui::TableViewDelegate*>(this));
    // As the table's header and footer, the head and the "查找其他人才" button scroll with the rows,
    // while the bar with the invite button stays in place.
    tableView->setTableHeaderView(topView);
    tableView->setTableFooterView(footer);
    view()->addSubview(tableView);

    // The bar under the list: select-all, the count left, the invite button.
    bottomView = ui::make<ui::View>(ui::Rect(0, listHeight, width, kBottomHeight));
    bottomView->setBackgroundColor(hexColor("#f8f9fa"));
    bottomView->addSubview(lineAt(0, width));
    selAllBtn = ui::make<ui::Button>();
    selAllBtn->setFrame(ui::Rect(15, 0, 75, kBottomHeight));
    selAllBtn->setTitle(fd::Bundle::main().localizedString("job_prefer_invitation_all"));
    selAllBtn->setTitleColor(hexColor("#1b1b1b"), ui::StateNormal);
    selAllBtn->setTitleColor(hexColor("#808080"), ui::StateHighlighted);
    selAllBtn->setImage(ui::Image::named("job_icon_check"), ui::StateNormal);
    selAllBtn->setImage(ui::Image::named("job_icon_checked"), ui::StateSelected);
    selAllBtn->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
    selAllBtn->addTarget(this, onTap(&JobInviteSucceedListViewController::selAllBtnClicked), ui::TouchUpInside);
    bottomView->addSubview(selAllBtn);
    // The button keeps a 120 to 320 share of the width: 120 points on a 320-point screen, 140.625
    // on one of 375.
    const double inviteWidth = width * 120 / 320;
    inviteBtn = ButtonAdditions::imButtonWithYellowColor();
    inviteBtn->setFrame(ui::Rect(width - 15 - inviteWidth, (kBottomHeight - 33) / 2, inviteWidth, 33));
    inviteBtn->setTitle("邀请");
    inviteBtn->addTarget(this, onTap(&JobInviteSucceedListViewController::inviteBtnClicked), ui::TouchUpInside);
    bottomView->addSubview(inviteBtn);
    // The label starts 15 points inside the select-all button's frame, at 90 - 15 = 75, and ends 5
    // points before the invite button. At a width of 320 the invite button starts at 185, which
    // leaves 105 points. The max keeps the width from going negative on a very narrow screen.
    const double labLeft = selAllBtn->frame().maxX() - 15;
    bottomLab = ui::make<ui::Label>(ui::Rect(labLeft, 0, std::max(0.0, inviteBtn->frame().x() - 5 - labLeft), kBottomHeight));
    bottomLab->setFont(ui::Font::systemFont(13));
    bottomLab->setTextColor(hexColor("#808080"));
    bottomLab->setBackgroundColor(std::nullopt);
    bottomLab->setText("可邀请：" + std::to_string(remainCount) + "人");
    bottomView->addSubview(bottomLab);
    view()->addSubview(bottomView);
}

std::shared_ptr<ui::TableViewCell> JobInviteSucceedListViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                           ui::IndexPath path) {
    // One reuse identifier per row: a row's cell never shows another row.
    const std::string identifier = "JobInviteSucceedListCell" + std::to_string(path.row);
    auto cell = std::dynamic_pointer_cast<JobInviteSucceedListCell>(table.dequeueReusableCellWithIdentifier(identifier));
    if (!cell) {
        cell = JobBaseResumeCell::create<JobInviteSucceedListCell>(identifier);
        // The tag carries the row to the tap handler: row 3 gets 8003. Setting the tag and the
        // handler at creation is enough because the identifier ties the cell to one row; with a
        // shared identifier the tag would have to be set on each reuse.
        cell->checkBox->setTag(path.row + kCheckTagBase);
        std::weak_ptr<JobInviteSucceedListViewController> weak =
            std::static_pointer_cast<JobInviteSucceedListViewController>(shared_from_this());
        cell->checkBox->addTarget(this, [weak](ui::Control& box) {
            if (auto page = weak.lock()) page->cellSelectedBoxClickHandler(static_cast<ui::Button&>(box));
        }, ui::TouchUpInside);
    }
    // Runs for reused cells too, so a reload shows the record's present state. A row outside the
    // list still gets a cell, just not a filled one.
    if (path.row >= 0 && path.row < static_cast<int>(resumes.size()) && resumes[path.row])
        cell->initData(*resumes[path.row]);
    return cell;
}

// Must follow each change of selectedCount. Two ticked rows give "邀请（2）", none gives the plain
// "邀请".
void JobInviteSucceedListViewController::updateInviteTitle() {
    inviteBtn->setTitle(selectedCount == 0 ? std::string("邀请") : "邀请（" + std::to_string(selectedCount) + "）");
}

void JobInviteSucceedListViewController::cellSelectedBoxClickHandler(ui::Button& box) {
    // Undoes the tag set in cellForRowAtIndexPath: 8003 gives row 3. A tag that leads to no record
    // is ignored.
    const int row = static_cast<int>(box.tag()) - kCheckTagBase;
    if (row < 0 || row >= static_cast<int>(resumes.size()) || !resumes[row]) return;
    auto& model = *resumes[row];
    // The limit holds back new ticks but lets a ticked row be cleared. With 2 left and 2 ticked, a
    // third tick shows the hint and changes nothing, while a tap on a ticked row goes on below.
    if (selectedCount >= remainCount && !model.isSelected) {
        IMUIUtility::showFailedHintCompletionBlock(limitHint(remainCount), nullptr);
        return;
    }
    // The direction comes from the box while the limit test above reads the record, so both are
    // written together in each branch; if they parted, selectedCount would drift.
    if (box.isSelected()) {
        --selectedCount;
        box.setSelected(false);
        model.isSelected = false;
        selAllBtn->setSelected(false);
    } else {
        ++selectedCount;
        box.setSelected(true);
        model.isSelected = true;
        // Ticking the last open row by hand also turns select-all on. A null record makes the test
        // fail.
        if (std::all_of(resumes.begin(), resumes.end(), [](const auto& m) { return m && m->isSelected; }))
            selAllBtn->setSelected(true);
    }
    updateInviteTitle();
}

void JobInviteSucceedListViewController::selAllBtnClicked() {
    // The button's own state decides the direction, so a second tap clears what the first one
    // ticked. The free limit is not tested here: with 3 left and 10 rows, all 10 can be ticked,
    // and inviteBtnClicked then refuses to send.
    const bool selectAll = !selAllBtn->isSelected();
    selAllBtn->setSelected(selectAll);
    for (size_t row = 0; row < resumes.size(); ++row) {
        auto& model = resumes[row];
        // A record with a nonzero ispush keeps its tick as it is; a missing ispush counts as 0 and
        // takes part.
        if (!model || model->ispush.value_or(0) != 0) continue;
        model->isSelected = selectAll;
        // The cast gives null when the table returns no cell of this type for the row, and then
        // the record alone carries the tick.
        if (auto* cell = dynamic_cast<JobInviteSucceedListCell*>(
                tableView->cellForRowAtIndexPath(ui::IndexPath{0, static_cast<int>(row)})))
            cell->checkBox->setSelected(selectAll);
    }
    // The count follows the ticked rows, also where pushed rows keep their own tick.
    selectedCount = static_cast<int32_t>(
        std::count_if(resumes.begin(), resumes.end(), [](const auto& m) { return m && m->isSelected; }));
    updateInviteTitle();
    tableView->reloadData();
}

void JobInviteSucceedListViewController::inviteBtnClicked() {
    // Reported before the checks, so a tap with nothing ticked is counted as well, with "0".
    JobReport::jobPUReportWithDictionary("tjob_jlmy_yqcgy_yq_click",
                                         fd::Value{{"selectresumes", std::to_string(selectedCount)}});
    if (selectedCount == 0) {
        IMUIUtility::showFailedHintCompletionBlock("请至少选择一位求职者", nullptr);
        return;
    }
    // Needed although single ticks are limited, because select-all can go past the limit.
    if (selectedCount > remainCount) {
        IMUIUtility::showFailedHintCompletionBlock(limitHint(remainCount), nullptr);
        return;
    }
    // Stays up until one of the two request callbacks hides it, so both must call hideLoading.
    IMUIUtility::showLoading("");
    std::string uids, rids;
    bool first = true;
    for (const auto& model : resumes) {
        if (!model || !model->isSelected) continue;
        // The two lists are matched by position, so a missing id is written as "0" and not left
        // out. Ticked records with uid 11 and rid 5, then uid 12 without a rid, give "11,12" and
        // "5,0".
        const std::string uid = model->uid.value_or("0");
        const std::string rid = model->rid ? std::to_string(*model->rid) : std::string("0");
        uids += (first ? "" : ",") + uid;
        rids += (first ? "" : ",") + rid;
        first = false;
    }
    detailProxy->reqFreePushResumeRids(uids, rids);
}

void JobInviteSucceedListViewController::reqFreePushResumeSuccess(const std::string&) {
    IMUIUtility::hideLoading();
    // With 5 left and 2 ticked, 3 remain. The number is stored as text under the free invitation
    // key, held at 0 or above, and handed to the sent screen.
    const int32_t left = remainCount - selectedCount;
    storeUserValue(kFreeInviteKey, std::to_string(std::max(0, left)));
    auto sent = std::make_shared<JobInviteSucceedViewController>();
    sent->setRemainCount(left);
    if (auto* navigation = navigationController()) navigation->pushViewController(sent, true);
}

void JobInviteSucceedListViewController::reqFreePushResumeFail(const std::string& message) {
    // Ticks and count are left alone, so the same choice can be sent again once the alert is
    // closed.
    IMUIUtility::hideLoading();
    IMUIUtility::showOkAlertViewTitleMesageCallback(fd::Bundle::main().localizedString("Confirm"), "", message, nullptr);
}

void JobInviteSucceedListViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    // Done before the checks, so the highlight also goes away on a row that opens nothing.
    table.deselectRowAtIndexPath(path, true);
    if (path.row < 0 || path.row >= static_cast<int>(resumes.size()) || !resumes[path.row]) return;
    const auto& model = resumes[path.row];
    // The detail page opens just for a record with a nonzero rid and a url.
    if (!model->rid || *model->rid == 0 || !model->url) return;
    auto detail = JobResumeDetailViewController::initViewControllerWithType(model, 5);
    detail->setReportFromType(126);
    if (auto* navigation = navigationController()) navigation->pushViewController(detail, true);
}

void JobInviteSucceedListViewController::findMoreBtnClicked() {
    // Index 0 is the fallback, so without a search screen in the stack this goes back to the root.
    JobInviteSucceedViewController::popBackTo(*this, "JobSearchViewController", 0);
}
