#pragma once

#include "storage/models/IMOperatinDM.h"

#include <memory>
#include <optional>
#include <string>

class IMBaseViewController;
namespace ui {
class ViewController;
}

// A link to open: an in-app "tjob:" link or a web address, with the operation a web page shows.
struct JobJumpPageModel {
    std::optional<std::string> url;
    std::optional<std::string> title;
    std::shared_ptr<IMOperatinDM> operationDM;
};

// Turns "tjob:" links into a tab switch or a pushed screen; other links open the operation web
// page. Main thread only.
class JobJumpPageMgr {
public:
    static constexpr const char* kScheme = "tjob:";

    static JobJumpPageMgr& sharedInstance();
    explicit JobJumpPageMgr(const std::shared_ptr<ui::ViewController>& controller = nullptr)
        : currentViewController_(controller) {}

    void setCurrentViewController(const std::shared_ptr<ui::ViewController>& controller) {
        currentViewController_ = controller;
    }
    // The start screen: the one set while it lives, else the visible screen of the desk's
    // selected tab; none without a desk.
    std::shared_ptr<ui::ViewController> getCurrentViewController() const;
    void jumpViewControllerMgrWithModle(const JobJumpPageModel& model);

    // A string that is not empty and none of the texts that stand for nothing.
    static bool isUsableText(const std::optional<std::string>& text);

private:
    void selectTab(size_t index);
    void popStart(const std::shared_ptr<ui::ViewController>& start);
    void pushOnStart(const std::shared_ptr<ui::ViewController>& start, std::shared_ptr<ui::ViewController> screen);

    std::weak_ptr<ui::ViewController> currentViewController_;
};
