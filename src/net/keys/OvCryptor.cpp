/*
 * Keeps the private key's password under a mutex and builds two key holders, each on the first
 * call to its getter, after which the same object is returned.
 */
#include "net/keys/OvCryptor.h"

#include "foundation/Bundle.h"

#include <mutex>

namespace {

std::mutex gPasswordMutex;
std::string gPassword = OvCryptor::kDefaultPrivateKeyPassword;

}  // namespace

void OvCryptor::setPrivateKeyPassword(std::string password) {
    std::lock_guard lock(gPasswordMutex);
    gPassword = std::move(password);
}

std::string OvCryptor::privateKeyPassword() {
    std::lock_guard lock(gPasswordMutex);
    return gPassword;
}

// The password is read once, at the first call, so setPrivateKeyPassword must run before that to
// have an effect on the key. A failed load leaves a holder without a key.
CryptorTools& OvCryptor::getRSAPrivateTool() {
    static CryptorTools* tool = [] {
        auto* made = new CryptorTools();
        made->loadPrivateKeyPassword(fd::Bundle::main().pathForResource("private_key", "p12"), privateKeyPassword());
        return made;
    }();
    return *tool;
}

CryptorTools& OvCryptor::m_getRSAPublicTool() {
    static CryptorTools* tool = [] {
        auto* made = new CryptorTools();
        made->loadPublicKeyWithFilePath(fd::Bundle::main().pathForResource("m_public_key", "der"));
        return made;
    }();
    return *tool;
}
