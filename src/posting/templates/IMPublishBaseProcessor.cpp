/*
 * Keeps a registry of processor factories by name and supplies the default processor, whose hooks
 * write a log line and do nothing else. A screen asks processorNamed for an instance and then
 * calls its hooks as the post advances. Access to the registry goes through one mutex. The code
 * also derives document names from URLs and looks up form controls by data key.
 */
#include "posting/templates/IMPublishBaseProcessor.h"

#include "foundation/Log.h"
#include "posting/templates/IMPubLishPostTemplateModel.h"

#include <mutex>

namespace {

std::mutex registryMutex;

// The map is built on the first call, so a registration made during static initialisation of
// another file finds it ready. Callers must hold registryMutex.
std::map<std::string, IMPublishBaseProcessor::Factory>& registry() {
    static std::map<std::string, IMPublishBaseProcessor::Factory> classes{
        {"IMPublishBaseProcessor",
         [](std::any extdata) { return std::make_shared<IMPublishBaseProcessor>(std::move(extdata)); }}};
    return classes;
}

// The text tells the business lines that they may override the method as their case requires.
const char* kMayOverride = " --- 各业务线可根据实际情况可重载此方法";

}  // namespace

std::string shippedDocumentName(const std::string& url) {
    std::string path = url;
    // The query and fragment go first, because they may contain slashes or dots that would mislead
    // the searches below.
    for (char stop : {'?', '#'})
        if (auto cut = path.find(stop); cut != std::string::npos) path.resize(cut);
    auto slash = path.rfind('/');
    std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
    // Only the last extension is cut: "a/list.v2.xml" gives "list.v2". A leading dot is not taken
    // as an extension, so ".xml" stays whole, and a path ending in a slash gives an empty name.
    if (auto dot = last.rfind('.'); dot != std::string::npos && dot > 0) last.resize(dot);
    return last;
}

std::shared_ptr<IMPubControlProtocol> IMPubProcessorModel::getRenderByKey(const std::string& key) const {
    auto it = pubItemDic.find(key);
    return it == pubItemDic.end() ? nullptr : it->second;
}

void IMPublishBaseProcessor::startBusinessProcessorWithControllerPData(IMPublishViewController*,
                                                                       const IMPubProcessorModel&) {
    FD_LOG("%s", "Base startBusinessProcessorWithController:pData: --- 各业务线需要分别重载此方法");
}

// The category screen calls this from viewDidLoad, right after it has started the load, so an
// override must not count on the categories being there.
void IMPublishBaseProcessor::createCategroyViewEnd(IMXmlPublishViewController*) {
    FD_LOG("Base createCategroyViewEnd:%s", kMayOverride);
}

void IMPublishBaseProcessor::chooseCategroyEndChooseData(IMXmlPublishViewController*,
                                                         const std::shared_ptr<IMPublishCategoryModel>&) {
    FD_LOG("Base chooseCategroyEnd:chooseData:%s", kMayOverride);
}

void IMPublishBaseProcessor::createChooseCityViewEnd(IMPublishChooseCityViewController*) {
    FD_LOG("Base createChooseCityViewEnd:%s", kMayOverride);
}

void IMPublishBaseProcessor::chooseCityEndChooseData(IMPublishChooseCityViewController*,
                                                     const std::shared_ptr<IMPublishCityModel>&) {
    FD_LOG("Base chooseCityEnd:chooseData:%s", kMayOverride);
}

void IMPublishBaseProcessor::createPublishViewEndDefalutValues(IMPublishViewController*, const fd::Value&) {
    FD_LOG("Base createPublishViewEnd:defalutValues:%s", kMayOverride);
}

void IMPublishBaseProcessor::registerProcessorClass(const std::string& name, Factory factory) {
    std::lock_guard lock(registryMutex);
    // Registering a name again replaces its earlier factory.
    registry()[name] = std::move(factory);
}

void IMPublishBaseProcessor::unregisterProcessorClass(const std::string& name) {
    std::lock_guard lock(registryMutex);
    // The base entry cannot be removed, so its name keeps resolving.
    if (name != "IMPublishBaseProcessor") registry().erase(name);
}

std::shared_ptr<IMPublishBaseProcessor> IMPublishBaseProcessor::processorNamed(const std::string& name,
                                                                               std::any extdata) {
    Factory factory;
    {
        std::lock_guard lock(registryMutex);
        auto it = registry().find(name);
        if (name.empty() || it == registry().end()) return nullptr;
        // The factory is copied under the lock and run after its release. A factory that registers
        // or looks up another processor would otherwise lock the same non-recursive mutex twice.
        factory = it->second;
    }
    return factory(std::move(extdata));
}
