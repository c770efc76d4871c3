#pragma once

#include <optional>
#include <string>

// The fields of a system notice's XML body, filled from the root's children by name.
struct IMMsgXMLModel {
    std::optional<std::string> titleXML, htmlMsg, body, url, picUrl, postFrom, postPath, sysType, reportId, hasShare;

    // Text that is not XML gives a model with every field empty.
    static IMMsgXMLModel parseSystmeXMLWithStr(const std::string& xml);
};
