#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class IMChatInputParamModel;
namespace ui {
class ViewController;
}

// What the message lists need of screens built elsewhere. Each owner registers its hook;
// without one the lists do nothing (and open nothing) at that point.
class MessageSeams {
public:
    using ScreenFactory = std::function<std::shared_ptr<ui::ViewController>()>;
    // Makes the conversation screen for these parameters (the chat screen registers it).
    // `hideRightBar`: the visitor list's industry-4 rule.
    using ChatFactory =
        std::function<std::shared_ptr<ui::ViewController>(const IMChatInputParamModel& params, bool hideRightBar)>;
    // Takes a "tjob:" address whose route is known (the app shell's page-jump manager:
    // clear its current screen, jump with url = the address and no operation data).
    using JumpHandler = std::function<void(const std::string& url)>;

    static MessageSeams& shared();

    ChatFactory chatScreen;
    // Registers the conversation screen (`IMChatViewController` with the parameters as its
    // `contactObj`) as chatScreen; the app's start-up calls it once the lists are reachable.
    void useConversationScreen();
    JumpHandler jump;
    // Other screens by class name ("IMFeedBackViewController", "IMFuncListViewController").
    void registerScreen(const std::string& name, ScreenFactory factory);
    std::shared_ptr<ui::ViewController> makeScreen(const std::string& name) const;

    // Whether the address is one of the page-jump links (the whole text compared), kept
    // here until the app shell has its own table.
    static bool isKnownJumpRoute(const std::string& url);

    void resetForTesting();

private:
    struct Entry {
        std::string name;
        ScreenFactory factory;
    };
    std::vector<Entry> screens_;
};
