#pragma once

#include "storage/models/IMOperatinDM.h"

#include <memory>
#include <string>
#include <vector>

namespace fd {
class Timer;
}
namespace ui {
class View;
}

// The launch picture: stored with its row when the desk is entered, shown over the window at
// the next start for its show time, and its link opened once both a tap and the desk came.
class IMLaunchOperationManager {
public:
    static constexpr double kDefaultShowTime = 3;
    static constexpr double kFadeDuration = 1.0;

    static IMLaunchOperationManager& shareInstance();

    void launchOperationInit();
    void launchOperationLoaded(std::shared_ptr<IMOperatinDM> operation);
    void deskShow();
    void launchImageClicked();
    void removeLaunchImageHander();

    // The query of `pic` read into showtime and isclick; pic and picurl lose the query.
    static void launchOperationDispose(IMOperatinDM& operation);
    static std::string launchImageDirPath();
    // The show time of a row: a whole number of at least 1, else 3 s.
    static double showTimeOf(const std::optional<std::string>& text);

    bool isLaunchVisible() const { return isLaunchVisible_; }
    std::shared_ptr<ui::View> launchView() const { return launchView_; }
    bool launchClicked = false;
    bool isEnterDesk = false;

    void resetForTesting();

private:
    IMLaunchOperationManager() = default;
    void joinLaunchViewController();
    void launchImageDownLoad(const std::string& url, const std::string& path);
    static bool launchImageCreateOrReplace(const std::string& path, const std::vector<uint8_t>& data);

    bool isLaunchVisible_ = false;
    std::shared_ptr<ui::View> launchView_;
    std::shared_ptr<fd::Timer> launchTimer_;
    uint64_t generation_ = 0;
};
