#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class Responder;
class ViewController;
}  // namespace ui
class IMSettingOptionItem;

// The action a chosen settings row runs, mostly pushing a screen on the list's navigation stack.
class IMSettingOptionItemDelegate {
public:
    virtual ~IMSettingOptionItemDelegate() = default;
    virtual void settingOptionItemSelectWithController(const std::shared_ptr<IMSettingOptionItem>& item,
                                                       const std::shared_ptr<ui::ViewController>& controller) = 0;
};

// A class the owning screen makes for an option: the custom row's view on the settings screen,
// the chooser screen a company editor row opens.
struct IMSettingOptionClass {
    std::string name;
    std::function<std::shared_ptr<ui::Responder>()> make;

    template <class T>
    static IMSettingOptionClass of(std::string name) {
        return {std::move(name), [] { return std::shared_ptr<ui::Responder>(std::make_shared<T>()); }};
    }
    explicit operator bool() const { return static_cast<bool>(make); }
};

// One settings row, or one chosen value (id and name) of the company editor and its choosers.
class IMSettingOptionItem {
public:
    IMSettingOptionItem() = default;
    // An item holding only an id and a name.
    static std::shared_ptr<IMSettingOptionItem> withIdName(std::optional<std::string> optionId,
                                                           std::optional<std::string> optionName);
    // A new item with this one's id and name only.
    std::shared_ptr<IMSettingOptionItem> copyIdName() const;

    std::optional<std::string> optionId;
    uint8_t isSelected = 0;
    std::vector<std::shared_ptr<IMSettingOptionItem>> selectedList;
    std::optional<std::string> optionName;
    // Name of the row's icon among the image resources; empty or absent: no icon.
    std::optional<std::string> imageUrl;
    std::optional<std::string> remarks;
    bool isNew = false;
    bool isEmpty = false;
    // The item owns its action.
    std::shared_ptr<IMSettingOptionItemDelegate> delegate;
    std::optional<std::string> customCellType;
    bool isCustomCell = false;
    IMSettingOptionClass customCellClass;
    float customCellHeight = 0;
    std::optional<std::string> promptFiled;

    // The per-user key of the row's seen-mark: the title followed by "_403".
    std::string seenMarkKey() const { return optionName.value_or("") + "_403"; }
};
