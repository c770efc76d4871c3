#pragma once

#include <memory>
#include <string>
#include <vector>

class IMSendPhoneNoteObject;
namespace ui {
class ViewController;
}

// Sends a text message to customers' numbers: through the post picker when the user has
// posts, else through the system composer with an empty text.
class IMUserMsgMgrObject : public std::enable_shared_from_this<IMUserMsgMgrObject> {
public:
    static constexpr const char* kPostStates = "1,3,11,12";
    static constexpr const char* kPageSize = "20";

    // Returns at once; the screen is held weakly until the post list answers. `hiddenTabBar`
    // is what the screen's hide-the-tab-bar flag becomes after the push.
    void sendUserListShortMessageWithViewCtrWithUserPhoneNumberBackForhiddenTabBar(
        const std::shared_ptr<ui::ViewController>& screen, const std::vector<std::string>& numbers,
        bool hiddenTabBar);

    // The composer object of the last send, kept while the composer shows.
    std::shared_ptr<IMSendPhoneNoteObject> sendMsgObj;
};
