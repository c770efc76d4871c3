#pragma once

#include "account/AccountSettings.h"
#include "peers/http/server/HttpPeer.h"
#include "shell/state/ServiceAddresses.h"
#include "tests/support/Nowhere.h"

#include <string>

// Stops a test's HTTP peer with every address that names it (the service's and the account
// side's hosts) moved to kNowhere first: what the app sends while the test ends (a usage batch, a
// late reload) goes nowhere instead of to the freed port, which another program's peers may take.
inline void stopPeerQuietly(peer::HttpPeer& peer) {
    if (!peer.isRunning()) return;
    const std::string base = peer.baseUrl();
    const auto names = [&base](const std::string& address) {
        return address.compare(0, base.size(), base) == 0 && (address.size() == base.size() || address[base.size()] == '/');
    };
    auto& addresses = ServiceAddresses::shared();
    for (const auto& [key, address] : addresses.table())
        if (names(address)) addresses.set(key, kNowhere);
    auto& account = AccountSettings::shared();
    if (names(account.weChatApiHost())) account.setWeChatApiHost(kNowhere);
    if (names(account.phoneCheckHost())) account.setPhoneCheckHost(kNowhere);
    if (names(account.captchaHost())) account.setCaptchaHost(kNowhere);
    if (names(account.securePassportHost())) account.setSecurePassportHost(kNowhereHttps);
    peer.stop();
}
