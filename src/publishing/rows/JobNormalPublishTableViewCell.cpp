#include "publishing/rows/JobNormalPublishTableViewCell.h"

JobNormalPublishTableViewCell::JobNormalPublishTableViewCell(const std::string& reuseIdentifier)
    : JobBaseSelectCell(reuseIdentifier) {}

JobNormalPublishTableViewCell::~JobNormalPublishTableViewCell() = default;

void JobNormalPublishTableViewCell::registerCellClass() {
    JobBaseSelectCell::registerCellClass(kIdentifier, [](const std::string& id) {
        return std::make_shared<JobNormalPublishTableViewCell>(id);
    });
}

double JobNormalPublishTableViewCell::rowHeightFor(const JobPublishCellModel* model) {
    return model && model->type == 3 ? kDescriptionRowHeight : kRowHeight;
}

std::shared_ptr<JobPublishCellModel> JobNormalPublishTableViewCell::publishModel() const {
    if (!cellData || !cellData->userData.has_value()) return nullptr;
    auto model = std::any_cast<std::shared_ptr<JobPublishCellModel>>(&cellData->userData);
    return model ? *model : nullptr;
}

double JobNormalPublishTableViewCell::cellHeight() const { return rowHeight_; }
const std::shared_ptr<ui::Label>& JobNormalPublishTableViewCell::infoLabel() { return infoLabel_; }
const std::shared_ptr<ui::TextField>& JobNormalPublishTableViewCell::inputField() { return inputField_; }
const std::shared_ptr<ui::ImageView>& JobNormalPublishTableViewCell::accessoryImage() { return accessoryImage_; }
const std::shared_ptr<ui::Label>& JobNormalPublishTableViewCell::accessoryLabel() { return accessoryLabel_; }
const std::shared_ptr<ui::Image>& JobNormalPublishTableViewCell::searchImage() { return searchImage_; }
const std::shared_ptr<ui::Image>& JobNormalPublishTableViewCell::locationImage() { return locationImage_; }
void JobNormalPublishTableViewCell::layoutSubviews() { JobBaseSelectCell::layoutSubviews(); }
bool JobNormalPublishTableViewCell::textFieldShouldReturn(ui::TextField&) { return true; }
bool JobNormalPublishTableViewCell::textFieldShouldClear(ui::TextField&) { return true; }
void JobNormalPublishTableViewCell::textFieldDidBeginEditing(ui::TextField&) {}
void JobNormalPublishTableViewCell::textFieldChangeHanler() {}
void JobNormalPublishTableViewCell::createdChildren() {}
void JobNormalPublishTableViewCell::makeConstraints() {}
void JobNormalPublishTableViewCell::reportEditBegin() {}
