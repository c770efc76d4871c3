#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class IMLoginViewController;
struct IMOperatinDM;
namespace ui {
class ViewController;
}

// What the settings and mine screens need of the app shell, which stands above them: the
// operation store, the operation web page, the page jumps and the login screen. The shell
// sets them at launch; unset, there is no operation, no page, no jump and no login screen.
class IMSettingHooks {
public:
    static IMSettingHooks& shared();

    std::function<std::shared_ptr<IMOperatinDM>(uint64_t kind)> operationInfoWithType;
    std::function<std::shared_ptr<ui::ViewController>(std::shared_ptr<IMOperatinDM> operation)> operationPage;
    // Opens the link from the screen (none: the selected tab's visible screen).
    std::function<void(const std::shared_ptr<ui::ViewController>& from, const std::optional<std::string>& url,
                       std::shared_ptr<IMOperatinDM> operation)>
        jumpPage;
    std::function<std::shared_ptr<IMLoginViewController>()> loginViewController;

    // The hooks' answers, or none while unset.
    std::shared_ptr<IMOperatinDM> operation(uint64_t kind) const;

    void resetForTesting();
};
