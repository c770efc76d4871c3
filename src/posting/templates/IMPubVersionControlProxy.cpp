/*
 * Fetches the category document and reports the parsed categories to a weakly held delegate. A
 * failed request switches to a document stored under the name taken from the requested path. Both
 * outcomes end in one call to the delegate, if it still exists.
 */
#include "posting/templates/IMPubVersionControlProxy.h"

#include "posting/PostingRequest.h"
#include "posting/templates/IMCategoryProxy.h"
#include "posting/templates/IMPubLishPostTemplateModel.h"
#include "posting/templates/IMPublishCategoryModel.h"
#include "posting/templates/IMXmlDataParser.h"

std::shared_ptr<IMPubVersionControlProxy> IMPubVersionControlProxy::initWithDelegate(
    const std::shared_ptr<IMPubVersionControlProtocol>& delegate) {
    auto proxy = std::make_shared<IMPubVersionControlProxy>();
    proxy->delegate = delegate;
    return proxy;
}

void IMPubVersionControlProxy::send(const std::string& url, std::optional<bool> cache) {
    // Kept because the error callback does not receive the path, yet needs it to name the fallback
    // document.
    versionXMLPath = url;
    postingGetXML(url, cache, weak_from_this());
}

void IMPubVersionControlProxy::startSaveCache(const std::string& url, bool saveCache) { send(url, saveCache); }

void IMPubVersionControlProxy::start(const std::string& url) { send(url, std::nullopt); }

void IMPubVersionControlProxy::loadXMLComplate(const std::string& xml) {
    // A document that arrives but holds no category is reported as an empty list; the fallback is
    // for failed requests.
    auto categories = IMCategoryProxy().parseCategoryXml(xml);
    if (auto receiver = delegate.lock()) receiver->end(categories);
}

void IMPubVersionControlProxy::loadXMLError(const HttpError&) {
    std::vector<std::shared_ptr<IMPublishCategoryModel>> categories;
    // For a path ending in "list.xml?v=2" the name looked up is "list".
    if (auto text = IMXmlDataParser().startParseIsWebXMLLink(shippedDocumentName(versionXMLPath), false))
        categories = IMCategoryProxy().parseCategoryXml(*text);
    if (auto receiver = delegate.lock()) receiver->end(categories);
}
