#pragma once

// Test support: a plain blocking client of a local messaging peer, over a real socket, for what
// any local program may send it.

#include "foundation/TimeoutFactor.h"
#include "peers/messaging/MessagingPeer.h"
#include "wire/im_base.pb.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace peer_connection {

class PeerClient {
public:
    explicit PeerClient(int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<uint16_t>(port));
        connected_ = fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    }
    ~PeerClient() {
        if (fd_ >= 0) ::close(fd_);
    }
    PeerClient(const PeerClient&) = delete;
    PeerClient& operator=(const PeerClient&) = delete;
    bool connected() const { return connected_; }

    bool send(const std::string& bytes) {
        size_t at = 0;
        while (at < bytes.size()) {
            ssize_t n = ::send(fd_, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
            if (n <= 0) return false;
            at += static_cast<size_t>(n);
        }
        return true;
    }

    // Reads n bytes; false on end of stream or after timeoutMs (scaled) without data.
    bool read(std::string& out, size_t n, int timeoutMs = 10000) {
        out.clear();
        char chunk[65536];
        while (out.size() < n) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, int(fd::scaledTimeout(timeoutMs))) <= 0) return false;
            ssize_t got = ::recv(fd_, chunk, std::min(sizeof chunk, n - out.size()), 0);
            if (got <= 0) return false;
            out.append(chunk, static_cast<size_t>(got));
        }
        return true;
    }

    // One whole reply packet's envelope.
    bool readEnvelope(CProtocolServerResp& envelope) {
        std::string header, body;
        if (!read(header, 48)) return false;
        auto b = [&](int i) { return static_cast<uint32_t>(static_cast<uint8_t>(header[20 + i])); };
        const uint32_t length = (b(0) << 24) | (b(1) << 16) | (b(2) << 8) | b(3);
        return read(body, length) && envelope.ParseFromString(body);
    }

    // True when the peer closed the connection.
    bool closedByPeer() {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, int(fd::scaledTimeout(10000))) <= 0) return false;
        char c;
        return ::recv(fd_, &c, 1, 0) == 0;
    }

    // A request of cmd/subCmd with this body, under the header command the client gives it (4
    // for the login, 2 for the others).
    static std::string request(const std::string& cmd, const std::string& subCmd, uint32_t seq,
                               const std::string& content, int32_t headerCmd = 2) {
        CProtocolClientReq req;
        req.set_cmd(cmd);
        req.set_sub_cmd(subCmd);
        req.set_seq(seq);
        req.set_protocol_content(content);
        return peer::MessagingPeer::packet(headerCmd, req.SerializeAsString());
    }

private:
    int fd_ = -1;
    bool connected_ = false;
};

}  // namespace peer_connection
