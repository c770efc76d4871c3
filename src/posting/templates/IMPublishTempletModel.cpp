/*
 * Turns a decoded template record into a tree of models: the template's own texts, its items, each
 * item's key/value lists and the items nested in it. Reading is tolerant throughout, so a missing
 * or wrongly typed entry ends as an absent text, an empty text or an empty list instead of an
 * error. Nested items recurse through listFromValue and initWithDictionary until a record has no
 * "item" entry. The tree is built in one pass and keeps no reference to the source record.
 */
#include "posting/templates/IMPublishTempletModel.h"

// Numbers and booleans are not converted: a version given as 3 counts as absent, while "3" is
// returned.
std::optional<std::string> recordText(const fd::Value& record, const char* key) {
    if (!record.is_object()) return std::nullopt;
    auto it = record.find(key);
    if (it == record.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

namespace {

// Returns a reference either into the record or to one shared empty value, so the result may be
// used only while the record is alive and unchanged.
const fd::Value& member(const fd::Value& record, const char* key) {
    static const fd::Value none;
    if (!record.is_object()) return none;
    auto it = record.find(key);
    return it == record.end() ? none : *it;
}

// Accepts both shapes a list may arrive in: {"key":"a"} alone gives the same single entry as
// [{"key":"a"}].
template <class Model>
std::vector<std::shared_ptr<Model>> recordsOf(const fd::Value& value) {
    std::vector<std::shared_ptr<Model>> list;
    auto take = [&](const fd::Value& element) {
        // A plain text where a record is meant builds nothing.
        if (element.is_object()) list.push_back(Model::initWithDictionary(element));
    };
    if (value.is_array()) {
        for (const auto& element : value) take(element);
    } else {
        take(value);
    }
    return list;
}

}  // namespace

std::shared_ptr<IMPublishKVModel> IMPublishKVModel::initWithDictionary(const fd::Value& record) {
    if (!record.is_object()) return nullptr;
    auto model = std::make_shared<IMPublishKVModel>();
    model->key = recordText(record, "key").value_or("");
    model->value = recordText(record, "value").value_or("");
    return model;
}

std::vector<std::shared_ptr<IMPublishKVModel>> IMPublishKVModel::listFromValue(const fd::Value& value) {
    return recordsOf<IMPublishKVModel>(value);
}

// Unlike the key/value version this does not return null for a non-record: recordText and member
// both tolerate one, so the result is an item with an empty type and empty lists.
std::shared_ptr<IMPublishItemModel> IMPublishItemModel::initWithDictionary(const fd::Value& record) {
    auto model = std::make_shared<IMPublishItemModel>();
    model->type = recordText(record, "type").value_or("");
    model->value = IMPublishKVModel::listFromValue(member(record, "value"));
    model->pro = IMPublishKVModel::listFromValue(member(record, "pro"));
    model->fun = IMPublishKVModel::listFromValue(member(record, "fun"));
    model->event = IMPublishKVModel::listFromValue(member(record, "event"));
    model->kvo = IMPublishKVModel::listFromValue(member(record, "kvo"));
    model->data = IMPublishKVModel::listFromValue(member(record, "data"));
    model->style = IMPublishKVModel::listFromValue(member(record, "style"));
    model->reg = IMPublishKVModel::listFromValue(member(record, "reg"));
    model->tapGesture = IMPublishKVModel::listFromValue(member(record, "tapGesture"));
    model->item = listFromValue(member(record, "item"));
    return model;
}

std::vector<std::shared_ptr<IMPublishItemModel>> IMPublishItemModel::listFromValue(const fd::Value& value) {
    return recordsOf<IMPublishItemModel>(value);
}

std::shared_ptr<IMPublishTempletModel> IMPublishTempletModel::initWithDictionary(const fd::Value& record) {
    auto model = std::make_shared<IMPublishTempletModel>();
    model->cid = recordText(record, "cid");
    model->cname = recordText(record, "cname");
    model->title = recordText(record, "title");
    model->version = recordText(record, "version");
    model->keys = recordText(record, "keys");
    // The top level keeps what nested levels drop. For ["x", {"type":"label"}] it yields two
    // items, the first one empty, whereas listFromValue would yield one. A missing "item" gives
    // one empty item, and an empty list gives none.
    const fd::Value& items = member(record, "item");
    if (items.is_array()) {
        for (const auto& element : items) model->item.push_back(IMPublishItemModel::initWithDictionary(element));
    } else {
        model->item.push_back(IMPublishItemModel::initWithDictionary(items));
    }
    return model;
}
