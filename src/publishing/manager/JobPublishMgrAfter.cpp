// After a successful publication: the automatic invitation and the success page.
#include "publishing/manager/JobPublishMgr.h"

#include "storage/models/JobResumeModel.h"

void JobPublishMgr::showPreferViewController(const fd::Value&) {}
void JobPublishMgr::showPublishSucceedView() { showPublishSucceedView(""); }
void JobPublishMgr::showPublishSucceedView(const std::string&) {}
std::string JobPublishMgr::getDistanceStr(const std::shared_ptr<JobResumeModel>&) { return ""; }
void JobPublishMgr::reqPreferListSuccess(const std::vector<std::shared_ptr<JobResumeModel>>&) {}
void JobPublishMgr::reqPreferListError(const std::string&) {}
void JobPublishMgr::reqPreferResultSuccess(const std::vector<std::shared_ptr<JobResumeModel>>&) {}
void JobPublishMgr::reqPreferResultError() {}
void JobPublishMgr::showInvateTalentViewContrller(const std::vector<std::shared_ptr<JobResumeModel>>&) {}
void JobPublishMgr::showJobManagerViewController() {}
void JobPublishMgr::showCompanySettingViewController() {}
