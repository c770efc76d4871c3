/*
 * Implements the delivered-resume list with its position, experience, education and age filters.
 * Five requests go out at the start; each filter reply fills one vector and refreshes the menu,
 * while dataLoadFlag tallies the answers to decide when the loading indicator may go. A menu
 * choice stores a row index, which addFilters turns into an id for the next list request. The
 * column order in pullListData must match the arrays in pullDownMenuDidSelectRowAtColumnRow.
 */
#include "base/ValueReading.h"
#include "net/report/JobReport.h"
#include "foundation/Bundle.h"
#include "foundation/Log.h"
#include "foundation/Value.h"
#include "resumes/seekers/JobSeekerTableView.h"
#include "resumes/seekers/lists/JobSeekerResumeListViewController.h"
#include "widgets/IMUIUtility.h"

namespace {
// Weights of the first answers: resumes 1, ages 10, experience 100, education 1000, positions 10000.
int64_t loadWeight(int tag) {
    switch (tag) {
    case JobSeekerNetRequest::kResumes: return 1;
    case JobSeekerNetRequest::kAges: return 10;
    case JobSeekerNetRequest::kExperience: return 100;
    case JobSeekerNetRequest::kEducation: return 1000;
    case JobSeekerNetRequest::kPositions: return 10000;
    default: return 0;
    }
}

template <class Entry>
bool hasIndex(const std::vector<std::shared_ptr<Entry>>& list, int index) {
    // The size is cast to int so that a negative index is compared as negative, not as a huge
    // unsigned number.
    return index >= 0 && index < static_cast<int>(list.size());
}

std::string noLimitText() { return fd::Bundle::main().localizedString("nolimited"); }

// Builds one menu column; name is a callable that picks an entry's optional text, and a missing
// text becomes an empty row.
template <class Entry, class Name>
std::shared_ptr<IMPullDownMenuItem> column(const char* title, const std::vector<std::shared_ptr<Entry>>& list, Name name) {
    auto item = std::make_shared<IMPullDownMenuItem>();
    item->title = title;
    item->unlimitedBtnText = noLimitText();
    for (const auto& entry : list) {
        const std::string text = name(*entry).value_or("");
        // An entry that reads the same as the unlimited button is left out of the rows, so the
        // choice isn't listed twice.
        if (text != *item->unlimitedBtnText) item->listItemArray.push_back(text);
    }
    return item;
}
}  // namespace

// Builds a cell just to read its height, which then serves for each row. The cast drops fractions,
// so 95.5 would become 95. A screen made without this method keeps a cellHeight of 0.
std::shared_ptr<JobPostResumeViewController> JobPostResumeViewController::create() {
    auto screen = std::make_shared<JobPostResumeViewController>();
    auto prototype = JobBaseResumeCell::create<JobNormalResumeCell>("JobNormalResumeCell");
    screen->cellHeight = static_cast<int>(prototype->cellHeight);
    return screen;
}

double JobPostResumeViewController::tableHeightInset() const { return 40 + 48 + 64; }

void JobPostResumeViewController::viewDidLoad() {
    // Must be set before the base viewDidLoad, which sends the requests whose answers add to it.
    // Each kind of answer has its own decimal digit: after ages and experience the flag is 100000
    // + 10 + 100 = 100110.
    dataLoadFlag = 100000;
    IMUIUtility::showLoading(fd::Bundle::main().localizedString("IsLoding"));
    JobSeekerResumeListViewController::viewDidLoad();
}

void JobPostResumeViewController::sendFirstRequests() {
    request->requestJobList();
    request->requestAgeList();
    request->requestEdulist();
    request->requestWorkExperlist();
    // Does not wait for the filter lists; if one of them is still empty when the request is built,
    // it goes out without filters.
    requestResumeList();
}

// Index 0 is a selection too and sends the id of the first entry. A single empty list is therefore
// enough to leave all six fields below untouched.
void JobPostResumeViewController::addFilters(JobResumeRequestModel& model) const {
    // Filters go once all four lists are there; an index outside its list sends none.
    if (!hasIndex(arrAge, selectType.ageIndex) || !hasIndex(arrExperience, selectType.expIndex) ||
        !hasIndex(arrEducation, selectType.edultIndex) || !hasIndex(arrJob, selectType.jobIndex))
        return;
    auto number = [](const std::optional<std::string>& text) { return ValueReading::textLongLongValue(text.value_or("")); };
    model.age = number(arrAge[size_t(selectType.ageIndex)]->ageId);
    model.exper = number(arrExperience[size_t(selectType.expIndex)]->experId);
    model.edu = number(arrEducation[size_t(selectType.edultIndex)]->eduId);
    model.pid = number(arrJob[size_t(selectType.jobIndex)]->jobid);
    model.gid = -1;
    model.keyword = -1;
}

void JobPostResumeViewController::filterReply(const JobSeekerListReply& reply, int tag) {
    switch (tag) {
    case JobSeekerNetRequest::kPositions: arrJob = reply.entries<JobDeliverPositionModel>(); break;
    case JobSeekerNetRequest::kExperience: arrExperience = reply.entries<JobWorkExperListModel>(); break;
    case JobSeekerNetRequest::kEducation: arrEducation = reply.entries<JobWorkEdulistModel>(); break;
    case JobSeekerNetRequest::kAges: arrAge = reply.entries<JobWorkAgeListModel>(); break;
    // Other tags return before the menu is touched.
    default: return;
    }
    // Rebuilds all four columns on each filter reply; those whose list has not come yet have no
    // rows.
    if (menu) menu->resetDataArray(pullListData());
}

void JobPostResumeViewController::replyArrived(int tag, bool failed) {
    dataLoadFlag += loadWeight(tag);
    // One answer of each kind gives 100000 + 11111 = 111111, the first total above the limit;
    // without the resumes it stops at 111110. Further pages only raise it, so their answers hide
    // the indicator as well. Failed answers count too, but for them the base class hides it.
    if (!failed && dataLoadFlag > 111110) IMUIUtility::hideLoading();
}

IMPullDownMenu::Items JobPostResumeViewController::pullListData() const {
    return {column("职位", arrJob, [](const JobDeliverPositionModel& e) { return e.jobname; }),
            column("经验", arrExperience, [](const JobWorkExperListModel& e) { return e.experName; }),
            column("学历", arrEducation, [](const JobWorkEdulistModel& e) { return e.eduName; }),
            column("年龄", arrAge, [](const JobWorkAgeListModel& e) { return e.ageString; })};
}

void JobPostResumeViewController::pullDownMenuDidSelectRowAtColumnRow(IMPullDownMenu&, long column, long row) {
    static const char* const kEvents[] = {"tjob_qzzgl_zhiwsx_click", "tjob_qzzgl_jingy_click", "tjob_qzzgl_xuel_click",
                                          "tjob_qzzgl_nianl_click"};
    // Same order as the columns in pullListData: a choice in column 1 writes expIndex. Moving a
    // column means changing both places and kEvents.
    int* const indices[] = {&selectType.jobIndex, &selectType.expIndex, &selectType.edultIndex, &selectType.ageIndex};
    // Guards the two arrays; a column outside 0 to 3 stores and reports nothing but still reloads
    // the list.
    if (column >= 0 && column < 4) {
        *indices[column] = static_cast<int>(row);
        JobReport::jobPUReportWithDictionary(kEvents[column], fd::Value());
    }
    // Filtered results start again at page 1, which also makes requestResumeList drop the rows
    // loaded so far.
    pageIndex = 1;
    requestResumeList();
    FD_LOG("column = %ld,row = %ld", column, row);
}

std::shared_ptr<ui::TableViewCell> JobPostResumeViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                      ui::IndexPath path) {
    // One identifier per row: a cell is reused only for its own row.
    const std::string identifier = "JobNormalResumeCell" + std::to_string(path.row);
    // The cast gives null both when there is no cell to reuse and when it is of another type;
    // either way a new one is made.
    auto cell = std::dynamic_pointer_cast<JobNormalResumeCell>(table.dequeueReusableCellWithIdentifier(identifier));
    if (!cell) cell = JobBaseResumeCell::create<JobNormalResumeCell>(identifier);
    cell->delegate = selfAs<JobNormalResumeCellDelegate>();
    // The kind passed here is 1, where the downloaded and grouped lists pass 2 and 3.
    if (path.row >= 0 && path.row < static_cast<int>(arrCellData.size()))
        cell->initDataWithIndex(arrCellData[size_t(path.row)]->toSwithSendPageDataStructWithTye(1), path.row);
    return cell;
}
