/*
 * Fills the function slots of CircleSeams with lambdas that reach the operation manager, the app
 * delegate, the page jumps and the screens to build. The lambdas capture nothing: those that need
 * a singleton or the delegate look it up when called, so installing does not depend on a desk
 * being there yet.
 */
#include "shell/CircleHooks.h"

#include "circle/detail/JobCircleDetailViewController.h"
#include "circle/publish/JobPublishStateViewController.h"
#include "circle/support/CircleSeams.h"
#include "shell/IMAppDelegate.h"
#include "shell/IMOperationManager.h"
#include "shell/IMOperationViewController.h"
#include "shell/JobJumpPageMgr.h"
#include "workbench/map/IMMapServiceViewController.h"

void installCircleHooks() {
    auto& seams = CircleSeams::shared();
    seams.loadCircleOperate = [](CircleSeams::OperationBlock block) {
        IMOperationManager::shareInstance().loadCircleOperate(std::move(block));
    };
    seams.openOperationPage = [](std::shared_ptr<IMOperatinDM> record) {
        auto page = std::make_shared<IMOperationViewController>();
        page->operationDM = std::move(record);
        // Skipped when the application has no IMAppDelegate; the delegate in turn ignores the push
        // while it has no tab controller.
        if (auto app = IMAppDelegate::imAppDelegate()) app->pushNewViewController(page);
    };
    seams.jump = [](const std::string& url, std::shared_ptr<IMOperatinDM> record) {
        auto& jumps = JobJumpPageMgr::sharedInstance();
        // The jump manager is shared, so a screen set by an earlier jump is dropped before this
        // one starts.
        jumps.setCurrentViewController(nullptr);
        JobJumpPageModel model;
        model.url = url;
        model.operationDM = std::move(record);
        jumps.jumpViewControllerMgrWithModle(model);
    };
    seams.detailScreen = [](std::shared_ptr<JobCircleModel> post, const std::string& stateid,
                            int fromType) -> std::shared_ptr<ui::ViewController> {
        auto detail = JobCircleDetailViewController::init();
        // The fields are filled before the screen is handed out, so the caller can show it
        // straight away.
        detail->model = std::move(post);
        detail->stateid = stateid;
        detail->fromType = fromType;
        return detail;
    };
    seams.mapScreen = [](double latitude, double longitude) -> std::shared_ptr<ui::ViewController> {
        auto map = IMMapServiceViewController::init();
        map->setCoordinate({latitude, longitude});
        return map;
    };
    seams.publishScreen = []() -> std::shared_ptr<ui::ViewController> {
        auto screen = JobPublishStateViewController::init();
        screen->hidesBottomBarWhenPushed = true;
        return screen;
    };
    seams.startUserLocation = [] {
        if (auto app = IMAppDelegate::imAppDelegate()) app->startUserLocation();
    };
}
