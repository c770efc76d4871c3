#include "publishing/templates/JobNormalPublishNameViewController.h"

#include "ui/Label.h"

JobNormalPublishNameTableViewCell::JobNormalPublishNameTableViewCell(const std::string& reuseIdentifier)
    : JobBaseSelectCell(reuseIdentifier) {}

void JobNormalPublishNameTableViewCell::layoutSubviews() { JobBaseSelectCell::layoutSubviews(); }

JobNormalPublishNameViewController::JobNormalPublishNameViewController() = default;
JobNormalPublishNameViewController::~JobNormalPublishNameViewController() = default;

void JobNormalPublishNameViewController::viewDidLoad() { IMBaseViewController::viewDidLoad(); }
void JobNormalPublishNameViewController::viewDidAppear(bool animated) { IMBaseViewController::viewDidAppear(animated); }
void JobNormalPublishNameViewController::initData() {}
void JobNormalPublishNameViewController::reloadData() {}
bool JobNormalPublishNameViewController::isSearchStatus() const { return false; }
void JobNormalPublishNameViewController::clearHistory() {}
bool JobNormalPublishNameViewController::hiddenKeyboard() { return true; }
void JobNormalPublishNameViewController::textFieldChangeHanler() {}
int JobNormalPublishNameViewController::numberOfRowsInSection(ui::TableView&, int) { return 0; }
std::shared_ptr<ui::TableViewCell> JobNormalPublishNameViewController::cellForRowAtIndexPath(ui::TableView&,
                                                                                             ui::IndexPath) {
    return nullptr;
}
void JobNormalPublishNameViewController::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath) {}
bool JobNormalPublishNameViewController::textFieldShouldReturn(ui::TextField&) { return true; }
std::vector<std::shared_ptr<JobSimpleListCellModel>> JobNormalPublishNameViewController::searchItems(
    const std::vector<std::shared_ptr<JobSimpleListCellModel>>&, const std::string&) {
    return {};
}
