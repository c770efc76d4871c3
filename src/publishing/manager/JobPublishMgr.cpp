#include "publishing/manager/JobPublishMgr.h"

#include "publishing/manager/JobPublishModel.h"
#include "storage/models/JobPublishEntry.h"
#include "ui/ViewController.h"

JobPublishMgr& JobPublishMgr::sharePublishManager() {
    static std::shared_ptr<JobPublishMgr> manager = [] {
        std::shared_ptr<JobPublishMgr> made(new JobPublishMgr());
        made->buildJobBaseListData();
        return made;
    }();
    return *manager;
}

void JobPublishMgr::installEntry() {
    JobPublishEntry::Manager entries;
    entries.loadPublishLimitedData = [](const std::shared_ptr<ui::ViewController>& screen) {
        sharePublishManager().loadPublishLimitedData(screen);
    };
    entries.showBatchPublishViewController = [](const std::shared_ptr<ui::ViewController>& screen) {
        sharePublishManager().showBatchPublishViewController(screen);
    };
    entries.publishTemplateVersion = [] { sharePublishManager().publishTemplateVersion(); };
    JobPublishEntry::installManager(std::move(entries));
}

int64_t JobPublishMgr::fromType() const { return JobPublishEntry::fromType(); }
void JobPublishMgr::setFromType(int64_t from) { JobPublishEntry::setFromType(from); }

void JobPublishMgr::loadPublishLimitedData(const std::shared_ptr<ui::ViewController>&) {}
void JobPublishMgr::showBatchPublishViewController(const std::shared_ptr<ui::ViewController>&) {}
void JobPublishMgr::publishTemplateVersion() {}
fd::Value JobPublishMgr::draftsDataForDefault() { return nullptr; }
std::shared_ptr<JobNormalPublishViewController> JobPublishMgr::normalPublishWithData(const fd::Value&) { return nullptr; }
void JobPublishMgr::showNormalPublishViewController() {}
void JobPublishMgr::showQuickPublishViewController(const std::shared_ptr<JobPublishModel>&) {}
void JobPublishMgr::showFastHirePublishViewController(const std::shared_ptr<JobPublishModel>&) {}
void JobPublishMgr::showJobListViewControll(int64_t) {}
void JobPublishMgr::showChooseFastHireViewControll(const std::string&) {}
void JobPublishMgr::showChooseFastHireOrQuickJobViewControll() {}
void JobPublishMgr::notifyUserKickout() {}
void JobPublishMgr::reqPublishLimitedDataSuccessResultMsg(const fd::Value&, const std::string&) {}
void JobPublishMgr::reqPublishLimitedDataFail(const std::string&) {}
void JobPublishMgr::buildJobBaseListData() {}

void JobPublishMgr::resetForTesting() {
    currentController.reset();
    companyPercentFlag = 0;
    setFromType(0);
    jobListData.clear();
    ordersCount = 0;
    draftsData = nullptr;
    preferListData.clear();
    isLoading = false;
    isPresenting = false;
    jobid.clear();
}
