/*
 * Requests one page of the resumes sent for a position and turns the reply into models for the
 * delegate. The page number travels with the request as user data and comes back with the reply,
 * so each answer can name its page.
 */
#include "recruiting/positions/JobPositionResumeProxy.h"

#include "base/ValueReading.h"
#include "base/net/ServiceHosts.h"
#include "storage/memory/IMMemMgr.h"

#include <cstdlib>

std::shared_ptr<JobPositionResumeProxy> JobPositionResumeProxy::create() {
    std::shared_ptr<JobPositionResumeProxy> proxy(new JobPositionResumeProxy());
    proxy->request = std::make_shared<JobRequestBaseProxy>();
    // The request's delegate is this proxy, so it can be set only once a shared_ptr owns the
    // proxy, hence the factory and private constructor.
    proxy->request->setDelegate(proxy);
    return proxy;
}

void JobPositionResumeProxy::reqPositionResumeListWithPageNumWithPageSize(
    const std::shared_ptr<JobPositionDataModel>& position, int page, int pageSize) {
    listURL_ = ServiceHosts::shared().webApiHost() + "/doduzor/forwarding/" + kPath;
    int64_t pid = 0;
    // A missing position or id, or text that does not start with a number, gives pid 0.
    if (position && position->jobid) pid = std::strtoll(position->jobid->c_str(), nullptr, 10);
    fd::Value params = fd::Value::object();
    params["uid"] = IMMemMgr::sharedInstance().uid_64();
    params["type"] = 2;
    params["p"] = page;
    params["pid"] = pid;
    params["ps"] = pageSize;
    request->jobRequestWithParamWithModelWithURLWithIsCacheWithBlockWithUserData(params, "GET", listURL_, false, {},
                                                                                 page);
}

void JobPositionResumeProxy::jobRequestResultWithDataWithCodeWithRequstMsg(const URLRequest& request,
                                                                           const fd::Value& data, int64_t code,
                                                                           const std::optional<std::string>& message) {
    const auto* attachment = std::any_cast<JobRequestAttachment>(&request.userData());
    // Replies without the expected attachment, or for another URL, are dropped without telling the
    // delegate.
    if (!attachment || attachment->url != listURL_) return;
    const int* page = std::any_cast<int>(&attachment->data);
    auto delegate = delegate_.lock();
    if (!page || !delegate) return;
    // This code belongs to the request itself; the service's own resultcode is read from the body
    // only when it is 0.
    if (code != 0) return delegate->reqPositionResumeListError(message.value_or(kFailText), *page);
    const fd::Value resultCode = data.is_object() && data.contains("resultcode") ? data.at("resultcode") : fd::Value();
    if (ValueReading::longLongValue(resultCode) != 0) {
        std::string text = kFailText;
        if (data.contains("resultmsg") && JobResumeModel::isUsableText(data.at("resultmsg")))
            text = data.at("resultmsg").get<std::string>();
        return delegate->reqPositionResumeListError(text, *page);
    }
    // An absent or non-array result is reported as no list, whereas an empty array gives an empty
    // list.
    if (!data.contains("result") || !data.at("result").is_array())
        return delegate->reqPositionResumeListSuccess(std::nullopt, *page);
    // Items that are not objects are skipped, so 20 items with one null among them give 19
    // resumes.
    JobPositionResumeProxyDelegate::ResumeList list;
    for (const auto& item : data.at("result"))
        if (item.is_object()) list.push_back(JobResumeModel::initWithDictionary(item));
    delegate->reqPositionResumeListSuccess(list, *page);
}
