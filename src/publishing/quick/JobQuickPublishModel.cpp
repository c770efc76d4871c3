/*
 * Builds rows of the quick form from kind, caption, value and id, and declares their fields to the
 * base model under the member names.
 */
#include "publishing/quick/JobQuickPublishModel.h"

std::shared_ptr<JobQuickPublishModel> JobQuickPublishModel::make(int64_t type, std::string title,
                                                                 std::optional<std::string> item,
                                                                 std::optional<std::string> itemid) {
    auto row = std::make_shared<JobQuickPublishModel>();
    row->type = type;
    row->title = std::move(title);
    row->item = std::move(item);
    row->itemid = std::move(itemid);
    // The flag follows from the kind, so the form's job row is locked without callers having to
    // set it.
    row->isNotChanged = type == kJob;
    return row;
}

void JobQuickPublishModel::declareFields(Fields& f) const {
    f("title", &JobQuickPublishModel::title);
    f("itemid", &JobQuickPublishModel::itemid);
    f("item", &JobQuickPublishModel::item);
    f("type", &JobQuickPublishModel::type);
    f("isNotChanged", &JobQuickPublishModel::isNotChanged);
}
