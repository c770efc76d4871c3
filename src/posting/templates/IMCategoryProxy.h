#pragma once

#include "foundation/Value.h"

#include <memory>
#include <string>
#include <vector>

class IMPublishTempletModel;
class IMPublishCategoryModel;
namespace fd {
class XmlElement;
}

// Turns posting templates and category documents (XML) into records: every element becomes
// a text (an element that holds only text) or an object; repeated names become lists.
class IMCategoryProxy {
public:
    // Null when the text does not parse.
    std::shared_ptr<IMPublishTempletModel> parseTempletXml(const std::string& xml) const;
    // Empty when the text does not parse or holds no "category".
    std::vector<std::shared_ptr<IMPublishCategoryModel>> parseCategoryXml(const std::string& xml) const;

    // The record of a whole document; null when it does not parse.
    static fd::Value recordOfDocument(const std::string& xml);
    // Converts one element's content into `record`.
    static void parseXMLElementToDic(const fd::XmlElement& element, fd::Value& record);
    // Adds under `key`, turning a repeated key into a list in document order.
    static void addValue(fd::Value& record, const std::string& key, fd::Value value);
};
