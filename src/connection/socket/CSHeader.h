#pragma once

#include "foundation/Value.h"

#include <cstdint>
#include <string>
#include <string_view>

// The 48-byte big-endian header in front of every packet on the messaging connection.
// It checks nothing itself: the framer checks the magic number and the length.
class CSHeader {
public:
    static constexpr int kLength = 48;
    static constexpr int32_t kMagic = 0x20110708;

    enum Command : int32_t {
        HEADER_CMD_COMMON = 2,
        HEADER_CMD_KEEPALIVE = 3,
        HEADER_CMD_LOGIN = 4,
        HEADER_CMD_LOGOUT = 5,
    };

    // The client's fixed values, command 0 and lengths 0.
    static CSHeader initWithData();

    int32_t version = 0;
    int32_t magic_num = 0;
    int32_t cmdInt = 0;
    int32_t sub_cmd = 0;
    uint8_t connect_status = 0;
    uint8_t unsym_method = 0;
    uint8_t sym_method = 0;
    uint8_t compact_method = 0;
    int32_t org_len = 0;
    int32_t zip_len = 0;
    int32_t enc_len = 0;
    int32_t reserved1 = 0;
    int32_t reserved2 = 0;
    int32_t reserved3 = 0;
    int32_t reserved4 = 0;
    int32_t headerLength = 0;  // in memory only

    // The body is never compressed or enciphered, so all three lengths move together.
    void setOrg_len(int32_t length);
    void setZip_len(int32_t length) { zip_len = length; }
    void setEnc_len(int32_t length) { enc_len = length; }

    // The 48 wire bytes.
    std::string getCSheaderData() const;
    // Reads the 48 wire bytes at the start of `bytes`; the caller guarantees the length.
    void dataToSetValue(std::string_view bytes);

    // Keyed archiving of the fifteen wire fields.
    fd::Value encodeWithCoder() const;
    static CSHeader initWithCoder(const fd::Value& coder);

    bool operator==(const CSHeader&) const = default;
};
