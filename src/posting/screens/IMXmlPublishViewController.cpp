/*
 * Loads the posting categories, shows them in a table and passes the chosen one to a processor
 * looked up by name at creation. viewDidLoad starts the load through a proxy, which reports back
 * by calling end. An empty result brings up a retry alert, and a retry runs the same load again. A
 * tapped category and a lone category both leave through endLoadPublishCategoryXML.
 */
#include "posting/screens/IMXmlPublishViewController.h"

#include "foundation/Log.h"
#include "ui/Screen.h"
#include "widgets/IMUIUtility.h"

std::shared_ptr<IMXmlPublishViewController> IMXmlPublishViewController::initWithCategoryInfoAndExtData(
    const std::shared_ptr<IMPubLishChooseCategoryModel>& model, std::any extData) {
    auto screen = std::make_shared<IMXmlPublishViewController>();
    screen->pubChooseCategoryModel = model;
    // The processor stays null without a model or when its name is not registered, so the later
    // hook calls check for it.
    if (model) screen->basePublisProcessor = IMPublishBaseProcessor::processorNamed(model->pubDelegateName, std::move(extData));
    return screen;
}

void IMXmlPublishViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    FD_LOG("%s", "IMXmlPublishViewController viewDidLoad");
    startLoadPublishCategoryXML(pubChooseCategoryModel ? pubChooseCategoryModel->pubCategoryPath : "");
    if (basePublisProcessor) basePublisProcessor->createCategroyViewEnd(this);
}

void IMXmlPublishViewController::startLoadPublishCategoryXML(const std::string& path) {
    FD_LOG("%s", "startLoadPublishCategoryXML:");
    IMUIUtility::showLoading("");
    // The request gets the proxy as a weak pointer, so loader_ has to hold it until the answer
    // arrives; a retry replaces it with a new one.
    loader_ = IMPubVersionControlProxy::initWithDelegate(
        std::static_pointer_cast<IMXmlPublishViewController>(shared_from_this()));
    loader_->startSaveCache(path, false);
}

void IMXmlPublishViewController::end(const std::vector<std::shared_ptr<IMPublishCategoryModel>>& categories) {
    IMUIUtility::hideLoading();
    if (categories.empty()) {
        showRetryAlertInViewAndUserData(view(), nullptr);
        return;
    }
    setTitle("选择发布类别");
    // A further answer would otherwise stack a second table on top of the first.
    if (selectPubTypeView) selectPubTypeView->removeFromSuperview();
    ui::Rect screen = ui::Screen::main().bounds();
    auto self = std::static_pointer_cast<IMXmlPublishViewController>(shared_from_this());
    std::weak_ptr<IMXmlPublishViewController> weak = self;
    selectPubTypeView = IMPubTableView::initWithItemDataViewControllerAndCellBackFun(
        ui::Rect(0, 0, screen.width(), screen.height() - 64), categories, self,
        [weak](const std::shared_ptr<IMPublishCategoryModel>& category) {
            // The screen owns the table, so the callback holds the screen weakly to avoid a cycle
            // through itself.
            if (auto screen = weak.lock()) screen->endLoadPublishCategoryXML(category);
        });
    selectPubTypeView->rowHeight = 44;
    view()->addSubview(selectPubTypeView);
    // With one category there is nothing to choose, so it goes to the processor without a tap,
    // after the table is in place.
    if (categories.size() == 1) endLoadPublishCategoryXML(categories.front());
}

void IMXmlPublishViewController::endLoadPublishCategoryXML(const std::shared_ptr<IMPublishCategoryModel>& category) {
    FD_LOG("%s", "endLoadPublishCategoryXML");
    if (basePublisProcessor) basePublisProcessor->chooseCategroyEndChooseData(this, category);
}

void IMXmlPublishViewController::requestRetryWithUserData(const fd::Value&) {
    startLoadPublishCategoryXML(pubChooseCategoryModel ? pubChooseCategoryModel->pubCategoryPath : "");
}
