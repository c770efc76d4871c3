#pragma once

#include "net/keys/CryptorTools.h"

#include <string>

// The app's two shared key holders, each loaded from the bundle's key files on first use.
class OvCryptor {
public:
    static constexpr const char* kDefaultPrivateKeyPassword = "71owl";

    // The PKCS#12 password is a setting ("71owl" unless set).
    static void setPrivateKeyPassword(std::string password);
    static std::string privateKeyPassword();

    // "private_key.p12" of the bundle.
    static CryptorTools& getRSAPrivateTool();
    // "m_public_key.der" of the bundle.
    static CryptorTools& m_getRSAPublicTool();
};
