#include "publishing/choosers/JobSalaryViewController.h"

std::shared_ptr<JobSalaryViewController> JobSalaryViewController::initWithDataWithSelectedData(
    const Rows& data, const std::string& selectedId) {
    return std::make_shared<JobSalaryViewController>(data, selectedId);
}

JobSalaryViewController::JobSalaryViewController(const Rows& data, const std::string& selectedId)
    : JobSimpleListViewController(data, selectedId), selectedId_(selectedId) {
    simpleListType = kListType;
}

void JobSalaryViewController::viewDidLoad() { JobSimpleListViewController::viewDidLoad(); }
void JobSalaryViewController::initChildren() {}
void JobSalaryViewController::loadData() {}
void JobSalaryViewController::finishSelect() {}
int JobSalaryViewController::selectedRow() const { return 0; }
std::optional<std::string> JobSalaryViewController::titleForRow(ui::PickerView&, int, int) { return std::nullopt; }
void JobSalaryViewController::showList() {}
