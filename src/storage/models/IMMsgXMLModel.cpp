#include "storage/models/IMMsgXMLModel.h"

#include "foundation/XmlDocument.h"

IMMsgXMLModel IMMsgXMLModel::parseSystmeXMLWithStr(const std::string& xml) {
    IMMsgXMLModel model;
    auto doc = fd::XmlDocument::parse(xml);
    if (!doc) return model;
    for (const auto* child : doc->root().children()) {
        const std::string& name = child->name();
        std::string text = child->text();
        if (name == "title") model.titleXML = text;
        else if (name == "htmlmsg") model.htmlMsg = text;
        else if (name == "body") model.body = text;
        else if (name == "url") model.url = text;
        else if (name == "pic" || name == "thumbpic") model.picUrl = text;
        else if (name == "pos") model.postFrom = text;
        else if (name == "path") model.postPath = text;
        else if (name == "type") model.sysType = text;
        else if (name == "reportid") model.reportId = text;
        else if (name == "hasshare") model.hasShare = text;
    }
    return model;
}
