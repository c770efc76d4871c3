#include "payment/net/PayQvCentre.h"

namespace payqv {

namespace {

struct CentreValues {
    std::string base, httpBase, keyText = PayQvCentre::kDefaultKeyText, iv = PayQvCentre::kDefaultIv;
};

CentreValues& values()
{
    static CentreValues v;
    return v;
}

}  // namespace

void PayQvCentre::setBase(std::string httpsBase)
{
    while (!httpsBase.empty() && httpsBase.back() == '/')
        httpsBase.pop_back();
    values().base = std::move(httpsBase);
}

const std::string& PayQvCentre::base() { return values().base; }

void PayQvCentre::setHttpBase(std::string httpBase)
{
    while (!httpBase.empty() && httpBase.back() == '/')
        httpBase.pop_back();
    values().httpBase = std::move(httpBase);
}

const std::string& PayQvCentre::httpBase() { return values().httpBase; }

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
