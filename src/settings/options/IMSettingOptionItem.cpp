/*
 * Builds bare option items; copyIdName goes through the same factory, so a copy starts with
 * defaults for everything else, including selectedList, remarks and delegate.
 */
#include "settings/options/IMSettingOptionItem.h"

std::shared_ptr<IMSettingOptionItem> IMSettingOptionItem::withIdName(std::optional<std::string> optionId,
                                                                     std::optional<std::string> optionName) {
    auto item = std::make_shared<IMSettingOptionItem>();
    item->optionId = std::move(optionId);
    item->optionName = std::move(optionName);
    return item;
}

std::shared_ptr<IMSettingOptionItem> IMSettingOptionItem::copyIdName() const { return withIdName(optionId, optionName); }
