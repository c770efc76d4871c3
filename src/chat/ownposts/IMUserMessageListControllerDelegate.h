#pragma once

#include <memory>
#include <optional>
#include <string>

class IMUserMessageListController;
class IMUserNoteModel;

// What the own-post list hands back; both optional.
class IMUserMessageListControllerDelegate {
public:
    virtual ~IMUserMessageListControllerDelegate() = default;
    virtual void userMessageListControllerModel(IMUserMessageListController&,
                                                const std::shared_ptr<IMUserNoteModel>&) {}
    // `discount`: "-1" (none), "0" (no agency fee) or "1".."9"; nothing when none was chosen.
    virtual void userMessageListControllerModelDiscount(IMUserMessageListController&,
                                                        const std::shared_ptr<IMUserNoteModel>&,
                                                        const std::optional<std::string>& discount) {}
};
