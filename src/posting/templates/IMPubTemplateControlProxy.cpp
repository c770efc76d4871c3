/*
 * Fetches a template, parses it and passes it to a weakly held delegate, with an optional check of
 * its version. startVersionSaveCache remembers the expected version and allows a repeat fetch on a
 * mismatch, while start turns that check off. The delegate can therefore be called twice for one
 * start.
 */
#include "posting/templates/IMPubTemplateControlProxy.h"

#include "posting/PostingRequest.h"
#include "foundation/Log.h"
#include "posting/templates/IMCategoryProxy.h"
#include "posting/templates/IMPublishTempletModel.h"

std::shared_ptr<IMPubTemplateControlProxy> IMPubTemplateControlProxy::initWithDelegate(
    const std::shared_ptr<IMPubTemplateControlProtocol>& delegate) {
    auto proxy = std::make_shared<IMPubTemplateControlProxy>();
    proxy->delegate = delegate;
    return proxy;
}

void IMPubTemplateControlProxy::send(const std::string& url, std::optional<bool> cache) {
    postingGetXML(url, cache, weak_from_this());
}

void IMPubTemplateControlProxy::startVersionSaveCache(const std::string& url, const std::string& version,
                                                      bool saveCache) {
    templatePath = url;
    templateVersion = version;
    versionKept_ = true;
    // Each versioned start gets its own allowance of repeat fetches.
    refetches_ = 0;
    send(url, saveCache);
}

void IMPubTemplateControlProxy::start(const std::string& url) {
    versionKept_ = false;
    send(url, std::nullopt);
}

void IMPubTemplateControlProxy::loadXMLComplate(const std::string& xml) {
    auto templet = IMCategoryProxy().parseTempletXml(xml);
    // The template is delivered before its version is compared, so the delegate has something to
    // use while a repeat fetch runs.
    if (auto receiver = delegate.lock()) receiver->end(templet);
    if (!templet || !versionKept_) return;
    // A template without a version counts as different. If "5" is expected and "4" arrives,
    // refetches_ goes from 0 to 1 and a second fetch starts; another "4" is delivered too, but
    // ends the cycle.
    bool same = templet->version && *templet->version == templateVersion;
    if (same || refetches_ >= kMaxRefetches) return;
    ++refetches_;
    FD_LOG("template version %s differs from %s: fetching again", templet->version.value_or("").c_str(),
           templateVersion.c_str());
    send(templatePath, std::nullopt);
}

void IMPubTemplateControlProxy::loadXMLError(const HttpError&) {
    // When the repeat fetch fails, this null follows a template that was already delivered.
    if (auto receiver = delegate.lock()) receiver->end(nullptr);
}
