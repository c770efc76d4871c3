#include "publishing/after/JobPubSucceedViewController.h"

std::shared_ptr<JobPubSucceedViewController> JobPubSucceedViewController::init() {
    auto page = std::make_shared<JobPubSucceedViewController>();
    page->jobPositionMgrProxy = JobPositionMgrProxy::init();
    page->jobPositionMgrProxy->setDelegate(page);
    return page;
}

void JobPubSucceedViewController::viewDidLoad() { IMBaseViewController::viewDidLoad(); }
void JobPubSucceedViewController::backAction() {}
void JobPubSucceedViewController::searchBtnClicked() {}
void JobPubSucceedViewController::mgrBtnClicked() {}
void JobPubSucceedViewController::sharePosion() {}
void JobPubSucceedViewController::dismissThen(bool, std::function<void()>) {}
