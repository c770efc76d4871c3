/*
 * Logs each call on one shared manager as text, in call order, so setFromType(2) adds
 * "fromType:2".
 */
#include "recruiting/standins/JobPublishMgr.h"

JobPublishMgr& JobPublishMgr::sharePublishManager() {
    static JobPublishMgr manager;
    return manager;
}

void JobPublishMgr::setFromType(int64_t from) {
    fromType = from;
    calls.push_back("fromType:" + std::to_string(from));
}

void JobPublishMgr::loadPublishLimitedData(const std::shared_ptr<ui::ViewController>& screen) {
    // Held weakly, so the record does not keep a closed screen alive.
    lastScreen = screen;
    calls.push_back("loadPublishLimitedData");
}

void JobPublishMgr::showBatchPublishViewController(const std::shared_ptr<ui::ViewController>& screen) {
    lastScreen = screen;
    calls.push_back("showBatchPublishViewController");
}

void JobPublishMgr::publishTemplateVersion() { calls.push_back("publishTemplateVersion"); }

// The manager lives until the process ends, so calls pile up unless cleared here.
void JobPublishMgr::resetForTesting() {
    fromType = 0;
    calls.clear();
    lastScreen.reset();
}
