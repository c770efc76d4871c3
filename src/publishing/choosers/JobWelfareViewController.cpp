#include "publishing/choosers/JobWelfareViewController.h"

std::shared_ptr<JobWelfareViewController> JobWelfareViewController::initWithDataWithSelectedData(
    const Rows& data, const std::vector<std::string>& selectedIds) {
    return std::make_shared<JobWelfareViewController>(data, selectedIds);
}

JobWelfareViewController::JobWelfareViewController(const Rows& data, const std::vector<std::string>& selectedIds)
    : JobSimpleListViewController(data, selectedIds), selectedIds_(selectedIds) {
    simpleListType = kListType;
}

void JobWelfareViewController::viewDidLoad() { JobSimpleListViewController::viewDidLoad(); }
void JobWelfareViewController::loadData() {}
void JobWelfareViewController::tableViewItemClickHandlerWithCell(const std::shared_ptr<JobSimpleListCellModel>&,
                                                                 ui::TableViewCell*) {}
void JobWelfareViewController::finishSelect() {}
void JobWelfareViewController::showList() {}
