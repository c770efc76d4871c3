// Stands in for the module's alert until the tools' own source lands.
#include "payment/tools/PayQvTools.h"

#include "ui/AlertView.h"

namespace payqv {

void PayQvTools::showAlertViewMessage(const std::string& title, const std::string& message) {
    auto alert = std::make_shared<ui::AlertView>(title, message, std::weak_ptr<ui::AlertViewDelegate>(),
                                                 std::string(kAlertButtonTitle), std::vector<std::string>{});
    alert->show();
}

}  // namespace payqv
