/*
 * Supplies the pay centre's addresses and the reply cipher's key text and vector. Addresses are
 * looked up in ServiceAddresses on each call, while the cipher values live in one process-wide
 * object that starts with the defaults and is replaced by setCipher.
 */
#include "payment/net/PayQvCentre.h"

#include "shell/state/ServiceAddresses.h"

namespace payqv {

namespace {

struct CentreValues {
    std::string keyText = PayQvCentre::kDefaultKeyText, iv = PayQvCentre::kDefaultIv;
};

CentreValues& values()
{
    // Built on first use, so it is ready even when called while other statics are being set up.
    static CentreValues v;
    return v;
}

std::string withoutClosingSlash(std::string base)
{
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    return base;
}

}  // namespace

std::string PayQvCentre::base() { return withoutClosingSlash(ServiceAddresses::shared().of(ServiceAddresses::kPayCentre)); }

std::string PayQvCentre::httpBase()
{
    return withoutClosingSlash(ServiceAddresses::shared().of(ServiceAddresses::kPayCentreHttp));
}

// References returned earlier by keyText() and iv() refer to these same strings and show the new
// text.
void PayQvCentre::setCipher(std::string keyText, std::string iv)
{
    values().keyText = std::move(keyText);
    values().iv = std::move(iv);
}

const std::string& PayQvCentre::keyText() { return values().keyText; }
const std::string& PayQvCentre::iv() { return values().iv; }

bool PayQvCentre::isKeyText(const std::string& text)
{
    if (text.size() != 48)
        return false;
    for (char c : text) {
        // Accepts '!' to '~'; bytes of non-ASCII characters fail whether char is signed or not.
        if (c <= ' ' || c > '~')
            return false;
    }
    return true;
}

bool PayQvCentre::isIv(const std::string& text)
{
    if (text.size() != 8)
        return false;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

std::string PayQvCentre::url(const char* path) { return base() + path; }

}  // namespace payqv
