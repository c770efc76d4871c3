#pragma once

#include "peers/http/server/HttpPeer.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace peer {

// Password recovery on the local passport: the SMS code to a registered phone, its check
// (which issues a one-time token), the new password with that token (given to the phone's
// account by the handler of resets), and the reset e-mail.
// Every request must carry the common fields with a right check code, and a new password is 6
// to 16 characters (else code 3). Codes go only to the phones given, a token to each at most;
// the newest requests taken, resets and e-mails (kNewestRequestsKept of each) are kept as
// received, those refused not at all. Thread-safe.
class RecoveryService {
public:
    struct Received {
        std::string path;
        std::vector<std::pair<std::string, std::string>> fields;
    };
    struct Reset {
        std::string phone;
        std::string password;
    };

    explicit RecoveryService(std::string vcodeSuffix = "Tq7x");
    void install(HttpPeer& peer);

    void addPhone(std::string phone);
    // Told of each reset, on the peer's thread, before it is answered: false when the phone's
    // account could not take the password (none, or a store that refused it), and the reset is
    // refused (99 "请稍后再试") with its token left to try again. With none set, a reset is
    // answered done and only recorded.
    void setOnReset(std::function<bool(const Reset&)> handler);
    void addEmail(std::string email);
    // The SMS code that "arrives" on the phone (default "135790").
    void setSmsCode(std::string code);

    std::vector<Received> received() const;
    std::vector<Reset> resets() const;
    std::vector<std::string> mailedTo() const;
    // The check code a device must send.
    static std::string checkCodeFor(const std::string& deviceId, const std::string& suffix);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace peer
