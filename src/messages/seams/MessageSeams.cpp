/*
 * Holds the hooks through which the message lists reach screens built elsewhere: a conversation
 * factory, a jump handler and a table of named factories. They hang on one shared object, so a
 * hook must be registered before a list asks for it.
 */
#include "messages/seams/MessageSeams.h"

#include "chat/model/IMChatInputParamModel.h"
#include "chat/screen/IMChatViewController.h"

#include <algorithm>

MessageSeams& MessageSeams::shared() {
    static MessageSeams seams;
    return seams;
}

void MessageSeams::useConversationScreen() {
    chatScreen = [](const IMChatInputParamModel& params, bool hideRightBar) -> std::shared_ptr<ui::ViewController> {
        auto chat = ui::make<IMChatViewController>();
        // The screen gets its own copy, since the reference is only good for this call.
        chat->contactObj = std::make_shared<IMChatInputParamModel>(params);
        chat->rightBarHidden = hideRightBar;
        return chat;
    };
}

void MessageSeams::registerScreen(const std::string& name, ScreenFactory factory) {
    // A second registration replaces the first, so names stay unique.
    for (auto& e : screens_)
        if (e.name == name) {
            e.factory = std::move(factory);
            return;
        }
    screens_.push_back({name, std::move(factory)});
}

std::shared_ptr<ui::ViewController> MessageSeams::makeScreen(const std::string& name) const {
    for (const auto& e : screens_)
        if (e.name == name && e.factory) return e.factory();
    return nullptr;
}

bool MessageSeams::isKnownJumpRoute(const std::string& url) {
    static const char* const routes[] = {"tjob:workbench", "tjob:talent",     "tjob:manager",       "tjob:me",
                                         "tjob:resume",    "tjob:joblist",    "tjob:checkphone",    "tjob:circlepublish",
                                         "tjob:company",   "tjob:footprint"};
    // "tjob:me" matches, "tjob:me?x=1" does not.
    return std::any_of(std::begin(routes), std::end(routes), [&](const char* r) { return url == r; });
}

void MessageSeams::resetForTesting() {
    chatScreen = nullptr;
    jump = nullptr;
    screens_.clear();
}
