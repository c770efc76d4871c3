#pragma once

#include <string>

// How a sent chat message ended, kept in the user's message table whether or not a
// conversation shows it: the connection records every acknowledgement and time-out, the
// uploads their results. Each outcome is posted so that any open conversation can show it.
class ChatSendOutcome {
public:
    // userInfo: {"msgid": text, "send_status": 0 sent, 1 failed}.
    static constexpr const char* kChangedNotification = "IMChatSendOutcomeChanged";

    // Writes the row's send status and posts it; false when the row could not be written.
    static bool record(const std::string& msgid, bool sent);
};
