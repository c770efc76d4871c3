#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The fields of a reminder or system notice body, filled from the root's children by name.
// Every value stays text; a field whose element is absent stays empty.
struct IMMsgXMLModel {
    std::optional<std::string> postID, postTimeXML, urlXML, titleXML, htmlMsg, body, postFrom, postPath, postSearch,
        postFilter, userSource, userAnonym, postVisit, postviews, picUrl, url, sysType, reportId, hasShare;

    // A reminder body: "&" is taken literally, the title's hexadecimal references decoded.
    // nullptr (nothing filled) for a missing or empty text; this model otherwise.
    IMMsgXMLModel* parseRemindXMLWithStr(const std::optional<std::string>& xml);
    // A system notice body, read as XML. Always this model.
    IMMsgXMLModel* parseSystmeXMLWithStr(const std::optional<std::string>& xml);

    // "&#xHEX;" references (either case, any code point) decoded, "&amp;" read as "&" and
    // blanks removed; a text without "&#x" is returned unchanged.
    static std::string changeISO88591StringToUnicodeString(const std::string& text);
    // Hexadecimal digits of either case; other characters count as 0 but keep their place.
    static int32_t changeHexStringToDec(const std::string& text);
};
