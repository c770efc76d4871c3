/*
 * Converts an XML document into a nested record and builds template or category models from it.
 * recordOfDocument parses the text, parseXMLElementToDic walks the tree recursively, and addValue
 * stores each result, so that repeated names end up in a list. The two model parsers read the
 * finished record and return null or an empty list if there is none.
 */
#include "posting/templates/IMCategoryProxy.h"

#include "foundation/XmlDocument.h"
#include "posting/templates/IMPublishCategoryModel.h"
#include "posting/templates/IMPublishTempletModel.h"

namespace {

// CDATA pieces come back as separate text nodes: join neighbouring ones into one.
std::vector<fd::XmlElement> mergedNodes(const fd::XmlElement& element) {
    std::vector<fd::XmlElement> nodes;
    for (const auto& node : element.nodes()) {
        if (node.isText() && !nodes.empty() && nodes.back().isText()) {
            // Replacing the last node lets a run of any length collapse into one: "a", "b", "c"
            // becomes "ab", then "abc".
            nodes.back() = fd::XmlElement::makeText(nodes.back().text() + node.text());
        } else {
            nodes.push_back(node);
        }
    }
    return nodes;
}

}  // namespace

void IMCategoryProxy::addValue(fd::Value& record, const std::string& key, fd::Value value) {
    if (!record.is_object()) record = fd::Value::object();
    auto it = record.find(key);
    if (it == record.end()) {
        record[key] = std::move(value);
    } else if (it->is_array()) {
        it->push_back(std::move(value));
    } else {
        // The second value under a key turns the single one into a list: A, then B gives [A, B],
        // and a third value C takes the array branch to give [A, B, C].
        fd::Value list = fd::Value::array();
        list.push_back(std::move(*it));
        list.push_back(std::move(value));
        *it = std::move(list);
    }
}

void IMCategoryProxy::parseXMLElementToDic(const fd::XmlElement& element, fd::Value& record) {
    if (!record.is_object()) record = fd::Value::object();
    for (const auto& child : mergedNodes(element)) {
        if (child.isText()) {
            // Text that stands beside child elements has no name of its own, so it is stored under
            // the name of the enclosing element.
            addValue(record, element.name(), child.text());
            continue;
        }
        auto grandchildren = mergedNodes(child);
        // This test depends on the merging: text split by CDATA still counts as one node and
        // becomes a plain string. An empty child has no nodes and becomes an object instead.
        if (grandchildren.size() == 1 && grandchildren.front().isText()) {
            addValue(record, child.name(), grandchildren.front().text());
        } else {
            fd::Value inner = fd::Value::object();
            parseXMLElementToDic(child, inner);
            addValue(record, child.name(), std::move(inner));
        }
    }
    // Attributes share the record with the children and come after them: an element with id="1"
    // and a child id holding 2 gives id as ["2", "1"].
    for (const auto& attribute : element.attributes()) addValue(record, attribute.name, attribute.value);
}

fd::Value IMCategoryProxy::recordOfDocument(const std::string& xml) {
    fd::XmlParseOptions options;
    // Indentation between tags would otherwise arrive as text nodes and be stored as values.
    options.removeBlankText = true;
    auto document = fd::XmlDocument::parse(xml, options);
    if (!document) return nullptr;
    fd::Value record = fd::Value::object();
    // The root's children become the top-level keys, which is why parseCategoryXml can look up
    // "category" directly.
    parseXMLElementToDic(document->root(), record);
    return record;
}

std::shared_ptr<IMPublishTempletModel> IMCategoryProxy::parseTempletXml(const std::string& xml) const {
    fd::Value record = recordOfDocument(xml);
    if (!record.is_object()) return nullptr;
    return IMPublishTempletModel::initWithDictionary(record);
}

std::vector<std::shared_ptr<IMPublishCategoryModel>> IMCategoryProxy::parseCategoryXml(const std::string& xml) const {
    fd::Value record = recordOfDocument(xml);
    if (!record.is_object() || !record.contains("category")) return {};
    return IMPublishCategoryModel::listFromValue(record.at("category"));
}
