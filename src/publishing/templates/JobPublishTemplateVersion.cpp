#include "publishing/templates/JobPublishTemplateVersion.h"

std::shared_ptr<JobPublishTemplateVersion> JobPublishTemplateVersion::create() {
    return std::make_shared<JobPublishTemplateVersion>();
}

namespace {
std::mutex& tmplSiteMutex() {
    static std::mutex m;
    return m;
}
std::string& tmplSite() {
    static std::string site;
    return site;
}
}  // namespace

void JobPublishTemplateVersion::setTemplateSite(std::string base) {
    std::lock_guard lock(tmplSiteMutex());
    tmplSite() = std::move(base);
}

std::string JobPublishTemplateVersion::templateSite() {
    std::lock_guard lock(tmplSiteMutex());
    return tmplSite();
}

void JobPublishTemplateVersion::checkTemplateVersion() {}
void JobPublishTemplateVersion::parserThread(std::shared_ptr<fd::XmlSaxParser>) {}
void JobPublishTemplateVersion::parserDidStartDocument(fd::XmlSaxParser&) {}
void JobPublishTemplateVersion::parserDidStartElement(fd::XmlSaxParser&, const std::string&,
                                                      const std::vector<fd::XmlAttribute>&) {}
void JobPublishTemplateVersion::parserFoundCharacters(fd::XmlSaxParser&, std::string_view) {}
void JobPublishTemplateVersion::parserDidEndElement(fd::XmlSaxParser&, const std::string&) {}
void JobPublishTemplateVersion::parserDidEndDocument(fd::XmlSaxParser&) {}
void JobPublishTemplateVersion::parserErrorOccurred(fd::XmlSaxParser&, const fd::XmlError&) {}
bool JobPublishTemplateVersion::unpackTemplateFile(const std::string&, const std::string&, bool& found) {
    found = false;
    return false;
}
