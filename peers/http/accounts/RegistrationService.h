#pragma once

#include "peers/http/server/HttpPeer.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace peer {

// Registration by mobile phone on the local passport: the SMS code request (which may demand
// a picture code first, answering 96), the picture code with its key cookie, and the
// registration itself (password deciphered from "p3" with the test private key). A phone is 11
// digits beginning with 1 and a password 6 to 16 characters (else refused with the passport's
// codes 1 and 3), and at most kMaxRegistered phones register (99 after). The newest requests
// taken are kept as received, those refused not at all; thread-safe.
class RegistrationService {
public:
    static constexpr const char* kSmsCodePath = "/appmobileauthcode/getcode";
    static constexpr const char* kPicturePath = "/validatecode";
    static constexpr const char* kRegisterPath = "/appmobilereg/do";
    // The phones that may register, those of earlier starts among them.
    static constexpr size_t kMaxRegistered = 1000;

    struct Received {
        std::string path;
        std::vector<std::pair<std::string, std::string>> fields;  // form or query, in order
        std::string imeiHeader;
    };
    struct Registered {
        std::string phone;
        std::string password;  // deciphered
    };

    RegistrationService();
    void install(HttpPeer& peer);

    // The SMS code a request "sends" to a phone; the registration must carry it.
    void setSmsCode(std::string code);
    // Until a right picture code arrives, SMS code requests answer 96.
    void setPictureRequired(bool required);
    // The same for the SMS code requests of this phone alone.
    void requirePictureFor(std::string phone);
    // The next pictures: their bytes and keys, used in turn (the last one repeats).
    void setPictures(std::vector<std::pair<std::string, std::string>> bytesAndKey, std::string answer);
    // One picture, drawn by `draw` at its first request (on the peer's thread) and kept, with its
    // key and the code it shows.
    void setDrawnPicture(std::function<std::string()> draw, std::string key, std::string answer);
    // A refusal of the SMS code request or the registration (code, msg); code 0 to accept.
    void setSmsRefusal(int code, std::string msg);
    void setRegisterRefusal(int code, std::string msg);

    // A phone registered before this start: it registers no second time.
    void addRegistered(std::string phone);
    void setMaxRegistered(size_t most);
    // Told of each new account, on the peer's thread (a phone registers once). False when it
    // could not keep the account: the registration is undone and refused (99 "请稍后再试", or the
    // peer's own failure when a store refused the write).
    void setOnRegistered(std::function<bool(const Registered&)> handler);

    // The newest requests taken (kNewestRequestsKept), oldest first.
    std::vector<Received> received() const;
    std::vector<Registered> registered() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace peer
