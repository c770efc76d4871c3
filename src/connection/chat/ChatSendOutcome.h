#pragma once

#include <cstdint>
#include <string>

// How a sent chat message ended, kept in the user's message table whether or not a
// conversation shows it: the connection records every acknowledgement and time-out, the
// uploads their failures. Each outcome is posted so that any open conversation can show it.
//
// A message the user sends is stored failed (1) and turns sent (0) only on the server's
// acknowledgement, so a process that ends in between leaves it failed, to be sent again by the
// person. While its send (or its upload) runs it is in flight, which this process alone knows:
// shown, it is then neither failed nor sent. Main thread only.
class ChatSendOutcome {
public:
    // userInfo: {"msgid": text, "send_status": 0 sent, 1 failed}.
    static constexpr const char* kChangedNotification = "IMChatSendOutcomeChanged";

    // Writes the row's send status and posts it; false when the row could not be written. The
    // message is no longer in flight.
    static bool record(const std::string& msgid, bool sent);

    // A send or an upload of the message begins; it is in flight until its outcome is recorded.
    static void begin(const std::string& msgid);
    static bool inFlight(const std::string& msgid);
    // The send status a conversation shows for a stored one: a failed message in flight shows none.
    static int64_t shownStatus(const std::string& msgid, int64_t stored);

    // Forgets every message in flight (the connection dropped its sends without ending them).
    static void resetForTesting();
};
