#pragma once

#include "peers/http/server/HostPeers.h"
#include "peers/http/server/HttpPeer.h"

#include <memory>
#include <string>
#include <vector>

namespace peer {

// Phone binding on the local peers: the phone-check and captcha services, and the passport's
// binding SMS with its picture code (served over https in the tests). The binding SMS may
// demand a picture code first (785, then 786 for a wrong one) or answer that the account is
// bound already (550). Every request is kept as received; thread-safe.
class BindingService {
public:
    struct Received {
        std::string path;
        std::vector<std::pair<std::string, std::string>> fields;  // form or query, in order
    };
    enum class PassportMode { Send, PictureFirst, AlreadyBound };

    BindingService();
    // "/repo/checkphoneV2" and "/captcha/getV2".
    void installChecks(const HostPeers& hosts);
    // "/mobile/getcode" and "/validcode/get".
    void installPassport(const HostPeers& hosts);

    // The phone check's "errorCode" (0 accept, -1 too many accounts, -2 send a captcha SMS).
    void setCheckErrorCode(int code);
    void setPassportMode(PassportMode mode);

    std::vector<Received> received() const;
    // The picture key, the picture's answer and the token a binding SMS issues.
    static constexpr const char* kPictureKey = "vk-1";
    static constexpr const char* kPictureAnswer = "7k3m";
    static constexpr const char* kPinlet = "pin-1";
    static constexpr const char* kEncryptedKey = "ek-1";

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace peer
