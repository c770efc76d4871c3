/*
 * Hooks the shared URL opener so that opening a phone address brings up an alert with the number.
 * The handler filters addresses through numberOf() and builds the alert on the main queue.
 */
#include "ui/CallPrompt.h"

#include "ui/AlertView.h"

#include "foundation/MainQueue.h"
#include "foundation/PercentEscape.h"
#include "foundation/UrlOpener.h"

#include <memory>
#include <optional>
#include <vector>

namespace ui {

void CallPrompt::install() {
    fd::UrlOpener::shared().setOpenedHandler([](const std::string& url) {
        std::string number = numberOf(url);
        // Covers both an address that is no call and a call address with no number.
        if (number.empty()) return;
        // Shown on the main loop, as the system's own alerts come.
        fd::dispatchMain([number = std::move(number)] {
            // The delegate is empty, so no one is told which button was pressed.
            auto alert = make<AlertView>(number, "", std::weak_ptr<AlertViewDelegate>(), std::string(kCancel),
                                         std::vector<std::string>{kCall});
            alert->show();
        });
    });
}

void CallPrompt::uninstall() { fd::UrlOpener::shared().setOpenedHandler(nullptr); }

std::string CallPrompt::numberOf(const std::string& url) {
    const std::string scheme = fd::UrlOpener::schemeOf(url);
    if (scheme != "tel" && scheme != "telprompt") return "";
    std::string rest = url.substr(scheme.size() + 1);
    if (rest.rfind("//", 0) == 0) rest.erase(0, 2);
    return fd::PercentEscape::decodeLenient(rest);
}

}  // namespace ui
