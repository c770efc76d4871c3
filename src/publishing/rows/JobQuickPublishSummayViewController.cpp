#include "publishing/rows/JobQuickPublishSummayViewController.h"

std::shared_ptr<JobQuickPublishSummayViewController> JobQuickPublishSummayViewController::initWithSummay(
    const std::optional<std::string>& summary) {
    auto editor = std::make_shared<JobQuickPublishSummayViewController>();
    editor->jobSummary = summary;
    return editor;
}

void JobQuickPublishSummayViewController::viewDidLoad() { IMBaseViewController::viewDidLoad(); }
void JobQuickPublishSummayViewController::viewWillAppear(bool animated) { IMBaseViewController::viewWillAppear(animated); }
void JobQuickPublishSummayViewController::viewWillDisappear(bool animated) { IMBaseViewController::viewWillDisappear(animated); }
void JobQuickPublishSummayViewController::saveSummay() {}
std::string JobQuickPublishSummayViewController::cleanedSummary(const std::string& text) { return text; }
void JobQuickPublishSummayViewController::keyboardDidShow(double) {}
void JobQuickPublishSummayViewController::keyboardWillHide() {}
void JobQuickPublishSummayViewController::placeFor(double) {}
