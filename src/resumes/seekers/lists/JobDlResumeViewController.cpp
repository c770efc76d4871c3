/*
 * Implements the downloaded list and, derived from it, the grouped list. Both use the same cell
 * builder, and cellKind tells them apart when a resume is turned into cell data. The grouped list
 * also requests its groups, offers them in the menu and sends the chosen group's id with its list
 * requests.
 */
#include "net/report/JobReport.h"
#include "foundation/Bundle.h"
#include "foundation/Log.h"
#include "foundation/Value.h"
#include "resumes/seekers/lists/JobSeekerResumeListViewController.h"
#include "widgets/IMUIUtility.h"

std::shared_ptr<JobDlResumeViewController> JobDlResumeViewController::create() {
    return std::make_shared<JobDlResumeViewController>();
}

// The base class takes this off the view's height: a view 667 high leaves 667 - 152 = 515 for the
// table.
double JobDlResumeViewController::tableHeightInset() const { return 48 + 64 + 40; }

void JobDlResumeViewController::sendFirstRequests() { requestResumeList(); }

// A failure needs no work here, since requestFinishWithFailAndTag hides the loading indicator
// itself after this call.
void JobDlResumeViewController::replyArrived(int, bool failed) {
    if (!failed) IMUIUtility::hideLoading();
}

std::shared_ptr<ui::TableViewCell> JobDlResumeViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                    ui::IndexPath path) {
    auto cell = std::dynamic_pointer_cast<JobCommonResumeCell>(table.dequeueReusableCellWithIdentifier("identifier"));
    if (!cell) cell = JobBaseResumeCell::create<JobCommonResumeCell>("identifier");
    cell->delegate = selfAs<JobCommonResumeCellDelegate>();
    // A row outside the data still gets a cell, just without new content.
    if (path.row >= 0 && path.row < static_cast<int>(arrCellData.size())) {
        const auto& resume = arrCellData[size_t(path.row)];
        auto data = resume->toSwithSendPageDataStructWithTye(cellKind());
        data->curIndex = path.row;
        data->phone = resume->phone;
        cell->setDataModel(data);
    }
    return cell;
}

std::shared_ptr<JobGroupViewController> JobGroupViewController::create() {
    return std::make_shared<JobGroupViewController>();
}

std::string JobGroupViewController::emptyText() const {
    return fd::Bundle::main().localizedString("job_seekerGroup_alertShow");
}

double JobGroupViewController::tableHeightInset() const { return 40 + 48 + 64 + 40; }

// The list request does not wait for the groups; if arrGroup is still empty when it is built,
// addFilters sends -1.
void JobGroupViewController::sendFirstRequests() {
    request->requestGroupList();
    requestResumeList();
}

// With group ids 7 and 9, groupIndex 1 sends 9. An index of 2, a negative index or a group without
// an id sends -1.
void JobGroupViewController::addFilters(JobResumeRequestModel& model) const {
    const int index = selectType.groupIndex;
    model.gid = index >= 0 && index < static_cast<int>(arrGroup.size()) && arrGroup[size_t(index)]->groupId
                    ? *arrGroup[size_t(index)]->groupId
                    : -1;
}

void JobGroupViewController::filterReply(const JobSeekerListReply& reply, int tag) {
    if (tag != JobSeekerNetRequest::kGroups) return;
    // Replaces the whole list but keeps groupIndex, which from now on means that position in the
    // new list.
    arrGroup = reply.entries<JobGroupListModel>();
    if (menu) menu->resetDataArray(pullListData());
}

void JobGroupViewController::replyArrived(int, bool) {}

IMPullDownMenu::Items JobGroupViewController::pullListData() const {
    auto item = std::make_shared<IMPullDownMenuItem>();
    item->title = "分组";
    // A group without a name still adds an empty entry, so that menu rows keep the same positions
    // as arrGroup.
    for (const auto& group : arrGroup) item->listItemArray.push_back(group->groupName.value_or(""));
    return {item};
}

void JobGroupViewController::pullDownMenuDidSelectRowAtColumnRow(IMPullDownMenu&, long column, long row) {
    if (column == 0) selectType.groupIndex = static_cast<int>(row);
    // Page 1 makes requestResumeList clear the rows of the former group before it asks again.
    pageIndex = 1;
    requestResumeList();
    FD_LOG("column = %ld,row = %ld", column, row);
}
