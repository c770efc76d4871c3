#pragma once

#include <functional>
#include <memory>
#include <string>

namespace ui {
class Switch;
}

// One row of the message settings: a switch, or a state text when the switch is hidden.
class IMMessageSettingItem {
public:
    // Called with the row's switch when the user changes it (bound to the showing screen).
    using SwitchHandler = std::function<void(ui::Switch&)>;

    std::string title;
    // Shown under the section when this row is the section's last row.
    std::string subTitle;
    bool switchOn = false;
    SwitchHandler switchChangedMethod;
    // The row shows "已开启" or "已关闭" instead of a switch.
    bool hideSwitchView = false;

    static std::shared_ptr<IMMessageSettingItem> make(std::string title, std::string subTitle, bool on,
                                                      SwitchHandler handler, bool hideSwitch = false) {
        auto item = std::make_shared<IMMessageSettingItem>();
        item->title = std::move(title);
        item->subTitle = std::move(subTitle);
        item->switchOn = on;
        item->switchChangedMethod = std::move(handler);
        item->hideSwitchView = hideSwitch;
        return item;
    }
};
