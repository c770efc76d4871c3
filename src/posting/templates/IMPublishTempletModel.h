#pragma once

#include "foundation/Value.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// One entry of a template item's lists: given as attributes or as child elements.
struct IMPublishKVModel {
    std::string key;
    std::string value;

    // Null for anything but a record.
    static std::shared_ptr<IMPublishKVModel> initWithDictionary(const fd::Value& record);
    // A list gives one entry per record in it, a record gives one, anything else none.
    static std::vector<std::shared_ptr<IMPublishKVModel>> listFromValue(const fd::Value& value);
};

using IMPublishKVList = std::vector<std::shared_ptr<IMPublishKVModel>>;

// One control of a template form and the controls nested in it.
class IMPublishItemModel {
public:
    std::string type;
    IMPublishKVList value, pro, fun, event, kvo, data, style, reg, tapGesture;
    std::vector<std::shared_ptr<IMPublishItemModel>> item;

    // Anything but a record gives an empty item (which builds nothing).
    static std::shared_ptr<IMPublishItemModel> initWithDictionary(const fd::Value& record);
    // A list gives one item per record in it, a record gives one, anything else none.
    static std::vector<std::shared_ptr<IMPublishItemModel>> listFromValue(const fd::Value& value);
};

// A posting template.
class IMPublishTempletModel {
public:
    std::optional<std::string> cid, cname, title, version, keys;
    std::vector<std::shared_ptr<IMPublishItemModel>> item;

    static std::shared_ptr<IMPublishTempletModel> initWithDictionary(const fd::Value& record);
};

// A text of a record: present only when the value is a text.
std::optional<std::string> recordText(const fd::Value& record, const char* key);
