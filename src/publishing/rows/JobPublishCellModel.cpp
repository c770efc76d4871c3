/*
 * Copies a form field's record, decides whether its texts count as present and names its fields
 * for the base object model.
 */
#include "publishing/rows/JobPublishCellModel.h"

#include "publishing/support/PublishText.h"

// lineNumber, isEdit and userData keep their defaults, so a copied type 0 row is not typed in
// place until the caller sets isEdit.
std::shared_ptr<JobPublishCellModel> JobPublishCellModel::initWithData(const JobPublishCellModel& other) {
    auto copy = std::make_shared<JobPublishCellModel>();
    copy->type = other.type;
    copy->title = other.title;
    copy->info = other.info;
    copy->info_id = other.info_id;
    copy->prompt = other.prompt;
    return copy;
}

bool JobPublishCellModel::isPresent(const std::optional<std::string>& text) {
    return text && isUsableText(fd::Value(*text));
}

void JobPublishCellModel::declareFields(Fields& f) const {
    f("type", &JobPublishCellModel::type);
    f("title", &JobPublishCellModel::title);
    f("info", &JobPublishCellModel::info);
    f("info_id", &JobPublishCellModel::info_id);
    f("prompt", &JobPublishCellModel::prompt);
    f("lineNumber", &JobPublishCellModel::lineNumber);
    f("isEdit", &JobPublishCellModel::isEdit);
}
