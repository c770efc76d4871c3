#include "hub/talks/JobSendMessageViewController.h"

#include "hub/chat/JobChatMgr.h"
#include "hub/talks/JobTableViewCellDataModel.h"
#include "hub/talks/JobTalkTableViewCell.h"
#include "resumes/seekers/JobSeekerTableView.h"

#include "net/report/JobReport.h"
#include "chat/model/IMChatInputParamModel.h"
#include "foundation/Bundle.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Value.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/tables/chat/IMDataBaseContactObject.h"
#include "ui/NavigationController.h"
#include "widgets/IMBaseViewController.h"

namespace {
constexpr const char* kTalkMessageReceived = "IMNotifyUserMsgDidReceived";
// Tab bar, navigation bar and the segments above the list.
constexpr double kTalkListInset = 48 + 64 + 40;
}  // namespace

JobSendMessageViewController::JobSendMessageViewController() {
    setTitle(fd::Bundle::main().localizedString("job_talk_title"));
}

JobSendMessageViewController::~JobSendMessageViewController() {
    if (tableView) {
        tableView->dataSource.reset();
        tableView->setDelegate({});
    }
}

void JobSendMessageViewController::loadView() {
    IMBasePullToRefreshViewController::loadView();
    initUI();
}

void JobSendMessageViewController::initUI() {
    if (auto* nav = navigationController()) nav->setTitle(fd::Bundle::main().localizedString("job_sendmessage"));
    const ui::Rect bounds = view()->bounds();
    tableView = ui::make<JobSeekerTableView>(ui::Rect(0, 0, bounds.width(), bounds.height() - kTalkListInset));
    tableView->separatorStyle = ui::TableViewSeparatorStyle::None;
    auto self = std::static_pointer_cast<JobSendMessageViewController>(shared_from_this());
    tableView->dataSource = std::static_pointer_cast<ui::TableViewDataSource>(self);
    tableView->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    tableView->setHidden(true);
    view()->addSubview(tableView);
}

void JobSendMessageViewController::viewDidLoad() {
    IMBasePullToRefreshViewController::viewDidLoad();
    initData();
    JobReport::jobPUReportWithDictionary("tjob_qzzgl_jiaot_show", fd::Value());
}

void JobSendMessageViewController::viewDidAppear(bool animated) {
    IMBasePullToRefreshViewController::viewDidAppear(animated);
    updateListDatasArr();
}

void JobSendMessageViewController::fillList() {
    listDataArr.clear();
    for (auto& row : contactDataItemArr(kRowCount)) listDataArr.push_back(std::move(row));
}

void JobSendMessageViewController::initData() {
    privateDBManager = IMPrivateDatabaseManageObject::create();
    fillList();
    if (listDataArr.empty() && tableView) tableView->initWarnViewWithStrTextBtnTargetSelector(kEmptyText, kEmptyButton, this);
    std::weak_ptr<JobSendMessageViewController> weak = std::static_pointer_cast<JobSendMessageViewController>(shared_from_this());
    messageToken_ = fd::NotificationCenter::defaultCenter().observe(kTalkMessageReceived, nullptr, [weak](const fd::Notification&) {
        if (auto self = weak.lock()) self->notifyReceiveMsg();
    });
}

void JobSendMessageViewController::notifyReceiveMsg() { updateListDatasArr(); }

void JobSendMessageViewController::updateListDatasArr() {
    fillList();
    if (!tableView) return;
    tableView->setHidden(false);
    if (listDataArr.empty()) tableView->initWithWarnViewWithStr(fd::Bundle::main().localizedString("job_seekerChat_alertShow"));
    tableView->reloadData();
}

std::vector<std::shared_ptr<JobTableViewCellDataModel>> JobSendMessageViewController::contactDataItemArr(std::size_t) const {
    return contactItemArr;
}

std::shared_ptr<ui::TableViewCell> JobSendMessageViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                    ui::IndexPath path) {
    auto cell = std::dynamic_pointer_cast<JobTalkTableViewCell>(table.dequeueReusableCellWithIdentifier(kReuseIdentifier));
    if (!cell) cell = JobBaseResumeCell::create<JobTalkTableViewCell>(kReuseIdentifier);
    if (path.row >= 0 && static_cast<std::size_t>(path.row) < listDataArr.size())
        cell->setDataModel(listDataArr[static_cast<std::size_t>(path.row)]);
    return cell;
}

void JobSendMessageViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, true);
    if (path.row < 0 || static_cast<std::size_t>(path.row) >= listDataArr.size()) return;
    auto owner = currentViewController.lock();
    if (!owner) return;
    owner->hidesBottomBarWhenPushed = true;
    IMChatInputParamModel params;
    if (const auto* contact = std::any_cast<std::shared_ptr<IMDataBaseContactObject>>(&listDataArr[size_t(path.row)]->data);
        contact && *contact) {
        params.uid = (*contact)->uid;
        params.account = (*contact)->account;
        params.dataObj = (*contact)->subTitle.value_or("");
    }
    params.source = 4;
    jobChat = JobChatMgr::create();
    jobChat->showChatViewWithDataWithResume(*owner, params, nullptr);
    owner->hidesBottomBarWhenPushed = false;
}
