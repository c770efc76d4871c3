#include "hub/chat/JobChatResumeProxy.h"

#include "base/ValueReading.h"
#include "net/ServiceHosts.h"

std::shared_ptr<JobChatResumeProxy> JobChatResumeProxy::create() {
    std::shared_ptr<JobChatResumeProxy> proxy(new JobChatResumeProxy());
    proxy->request = std::make_shared<JobRequestBaseProxy>();
    proxy->request->setDelegate(proxy);
    return proxy;
}

void JobChatResumeProxy::getResumeInfoBlock(const std::string& uid, ResumeBlock block) {
    resumeURL = ServiceHosts::shared().webApiHost() + kResumePath;
    fd::Value params = fd::Value::object();
    params["ruid"] = uid;
    request->jobRequestWithParamWithModelWithURLWithIsCacheWithBlockWithUserData(params, "GET", resumeURL, false,
                                                                                 std::move(block), {});
}

void JobChatResumeProxy::getJobInfoWithFlagBlock(const std::string& id, int flag, JobBlock block) {
    jobURL = ServiceHosts::shared().webApiHost() + kJobPath;
    fd::Value params = fd::Value::object();
    params["id"] = id;
    params["type"] = flag;
    request->jobRequestWithParamWithModelWithURLWithIsCacheWithBlockWithUserData(params, "GET", jobURL, false,
                                                                                 std::move(block), {});
}

void JobChatResumeProxy::jobRequestResultWithDataWithCodeWithRequstMsg(const URLRequest& request, const fd::Value& data,
                                                                       int64_t code, const std::optional<std::string>&) {
    const auto* attachment = std::any_cast<JobRequestAttachment>(&request.userData());
    if (!attachment) return;
    bool ok = code == 0 && data.is_object() && data.contains("resultcode") &&
              ValueReading::longLongValue(data.at("resultcode")) == 0;
    fd::Value result = ok && data.contains("result") ? data.at("result") : fd::Value();
    if (attachment->url == resumeURL) {
        const auto* block = std::any_cast<ResumeBlock>(&attachment->block);
        if (!block || !*block) return;
        if (!ok) return (*block)(nullptr, false);
        (*block)(JobResumeModel::initWithDictionary(result), true);
    } else if (attachment->url == jobURL) {
        const auto* block = std::any_cast<JobBlock>(&attachment->block);
        if (!block || !*block) return;
        if (!ok) return (*block)(nullptr, false);
        (*block)(IMBaseObjectModel::initWithDictionary<JobPositionDataModel>(result), true);
    }
}
