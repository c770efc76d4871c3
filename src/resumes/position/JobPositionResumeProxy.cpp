/*
 * Asks for a position's resumes one page at a time and reports the answers with their page
 * numbers. A fresh listener is made per request and remembers its page, so when pages 1 and 2 are
 * asked and 2 answers first, the delegate still hears 2 and then 1. The proxy owns the listeners
 * until they answer, while they point back weakly, so an answer that comes after the proxy is gone
 * is dropped.
 */
#include "resumes/position/JobPositionResumeProxy.h"

#include "base/ValueReading.h"
#include "resumes/seekers/JobSeekerListModels.h"
#include "storage/memory/IMMemMgr.h"

#include <algorithm>

std::shared_ptr<JobPositionResumeProxy> JobPositionResumeProxy::create() {
    return std::shared_ptr<JobPositionResumeProxy>(new JobPositionResumeProxy());
}

void JobPositionResumeProxy::reqPositionResumeListWithPageNumWithPageSize(
    const std::shared_ptr<JobPositionDataModel>& position, int page, int pageSize) {
    JobResumeRequestModel model;
    model.uid = IMMemMgr::sharedInstance().uid_64();
    model.type = 2;
    model.p = page;
    // A missing position or job id sends 0.
    model.pid = position && position->jobid ? ValueReading::textLongLongValue(*position->jobid) : 0;
    model.ps = pageSize;
    auto listener = std::make_shared<PageListener>();
    listener->proxy = weak_from_this();
    listener->page = page;
    // Registered before sending, so that finished can find the listener however early the answer
    // comes.
    listeners_.push_back(listener);
    resumeRequest = JobSeekerNetRequest::initWithDelegate(listener);
    resumeRequest->sendResumeListWithReqModel(model);
}

void JobPositionResumeProxy::finished(PageListener* listener) {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                    [listener](const auto& held) { return held.get() == listener; }),
                     listeners_.end());
}

void JobPositionResumeProxy::PageListener::requestFinishWithModelAndTag(
    const std::shared_ptr<JobSeekerListReply>& model, int tag) {
    auto owner = proxy.lock();
    if (!owner) return;
    const int asked = page;
    auto keep = owner->listeners_;  // this listener lives to the end of the call
    owner->finished(this);
    auto delegate = owner->delegate_.lock();
    if (tag != JobSeekerNetRequest::kResumes || !delegate) return;
    if (model && model->resultCode.value_or(0) != 0) {
        const auto& text = model->resultMsg;
        return delegate->reqPositionResumeListError(JobResumeModel::isUsableText(text) ? *text : kFailText, asked);
    }
    // A reply without a list is passed on as no list, which the delegate can tell from an empty
    // page.
    if (!model || !model->arrList) return delegate->reqPositionResumeListSuccess(std::nullopt, asked);
    delegate->reqPositionResumeListSuccess(model->entries<JobResumeModel>(), asked);
}

void JobPositionResumeProxy::PageListener::requestFinishWithFailAndTag(const std::string& message, int) {
    auto owner = proxy.lock();
    if (!owner) return;
    const int asked = page;
    auto keep = owner->listeners_;
    owner->finished(this);
    if (auto delegate = owner->delegate_.lock()) delegate->reqPositionResumeListError(message, asked);
}
