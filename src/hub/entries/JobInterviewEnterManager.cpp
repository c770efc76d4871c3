#include "hub/entries/JobInterviewEnterManager.h"

#include "hub/JobMsgManager.h"
#include "hub/JobMsgViewController.h"
#include "resumes/candidates/JobCandidateListViewController.h"
#include "publishing/jobdata/JobFastRecruitProxy.h"

#include "base/ValueReading.h"
#include "net/report/JobReport.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Value.h"
#include "foundation/XmlElement.h"
#include "storage/models/JobResumeModel.h"
#include "ui/NavigationController.h"

void JobInterviewEnterManager::registerKind() {
    JobMsgManager::registerKindClass(kClassName, [] { return std::make_shared<JobInterviewEnterManager>(); });
}

JobMsgRow JobInterviewEnterManager::interviewModel() {
    if (!interviewModel_) interviewModel_ = std::make_shared<JobMsgItemModel>();
    return interviewModel_;
}

void JobInterviewEnterManager::requestData() {
    if (!jobQuickRecruitProxy) jobQuickRecruitProxy = std::make_shared<JobFastRecruitProxy>();
    isLoading = true;
    std::weak_ptr<JobMsgBaseManager> weak = shared_from_this();
    jobQuickRecruitProxy->getInterviewEntryReqBlock([weak](const fd::Value& result, bool success) {
        auto self = std::static_pointer_cast<JobInterviewEnterManager>(weak.lock());
        if (!self) return;
        self->isLoading = false;
        if (success && result.is_object()) {
            auto candidate = JobResumeModel::initWithDictionary(result);
            if (candidate->name) {
                self->creatInterviewItemModel(candidate, false);
                return;
            }
        }
        self->replaceData(nullptr);
    });
}

std::string JobInterviewEnterManager::personLine(const JobResumeModel& c) {
    std::string line;
    if (JobResumeModel::isUsableText(c.name)) line += *c.name + "/";
    if (c.age) line += std::to_string(*c.age) + "/";
    if (JobResumeModel::isUsableText(c.sexStr)) line += *c.sexStr + "/";
    if (!line.empty()) line.pop_back();
    return line;
}

std::string JobInterviewEnterManager::jobLine(const JobResumeModel& c) {
    std::string line;
    if (JobResumeModel::isUsableText(c.jname)) line += "应聘职位：" + *c.jname + "   ";
    if (JobResumeModel::isUsableText(c.exp)) line += "工作经验：" + *c.exp;
    return line;
}

void JobInterviewEnterManager::creatInterviewItemModel(const std::shared_ptr<JobResumeModel>& candidate,
                                                       bool showRedPoint) {
    if (!candidate) return;
    auto row = interviewModel();
    row->dataClassName = kClassName;
    row->dateType = 10;
    row->titleText = kTitle;
    row->iconName = "job_msg_fastHire_icon";
    row->iconList = {"job_msg_fastHire_zvell"};
    row->userData = candidate;
    row->unreadCount = showRedPoint ? -1 : 0;
    row->showCount = false;
    row->time = candidate->update ? std::optional<double>(ValueReading::textDoubleValue(*candidate->update) / 1000.0)
                                  : std::nullopt;
    const std::string person = personLine(*candidate);
    row->firstText = person.empty() ? std::nullopt : std::optional<std::string>(person);
    const std::string job = jobLine(*candidate);
    row->secondText = job.empty() ? std::nullopt : std::optional<std::string>(job);
    replaceData(row);
}

void JobInterviewEnterManager::analyzeNotification(const fd::XmlElement& root) {
    if (getXmlElementStringValue(root, "dataType") != "zpquickrecruit") return;
    auto candidate = std::make_shared<JobResumeModel>();
    candidate->name = getXmlElementStringValue(root, "name");
    candidate->age = ValueReading::textIntValue(getXmlElementStringValue(root, "age"));
    candidate->setSex(fd::Value(int64_t(ValueReading::textIntValue(getXmlElementStringValue(root, "sex")))));
    candidate->exp = getXmlElementStringValue(root, "exp");
    candidate->jname = getXmlElementStringValue(root, "jname");
    candidate->update = getXmlElementStringValue(root, "update");
    creatInterviewItemModel(candidate, true);
    fd::NotificationCenter::defaultCenter().post(JobCandidateListViewController::kRefreshNotification);
}

void JobInterviewEnterManager::clickHandler(const JobMsgRow& row) {
    JobReport::jobPUReportWithDictionary("tjob_zvxxl_rk_click", fd::Value());
    pushOverHub([] { return JobCandidateListViewController::init(); });
    clearRedPoint(row);
}
