/*
 * Turns the packet header into its 48 wire bytes and back, and into a keyed value and back. The
 * wire form has a fixed order: four 32-bit integers, four single bytes, then seven 32-bit
 * integers, so 16 + 4 + 28 = 48 bytes. The writer gets its offsets from the order of its appends
 * while the reader spells them out as numbers, so a change to one has to be made in the other. The
 * keyed form goes by field name and does not depend on order.
 */
#include "connection/socket/CSHeader.h"

namespace {

// Highest byte first, whatever the machine's own order: 0x20110708 goes out as 20 11 07 08. The
// unsigned copy makes the shifts work on plain bits for negative values too.
void put32(std::string& out, int32_t value) {
    auto v = static_cast<uint32_t>(value);
    out.push_back(static_cast<char>((v >> 24) & 0xff));
    out.push_back(static_cast<char>((v >> 16) & 0xff));
    out.push_back(static_cast<char>((v >> 8) & 0xff));
    out.push_back(static_cast<char>(v & 0xff));
}

int32_t get32(std::string_view bytes, size_t offset) {
    // The inner cast to uint8_t keeps a byte of 0x80 or more from being sign-extended where char
    // is signed, which would fill the upper bits of the result.
    auto b = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(bytes[offset + i])); };
    return static_cast<int32_t>((b(0) << 24) | (b(1) << 16) | (b(2) << 8) | b(3));
}

template <class T>
T intFrom(const fd::Value& coder, const char* key) {
    auto it = coder.find(key);
    // A missing key or a value that is not a number gives 0, so an incomplete archive still yields
    // a header.
    if (it == coder.end() || !it->is_number()) return T{};
    return static_cast<T>(it->get<int64_t>());
}

}  // namespace

CSHeader CSHeader::initWithData() {
    CSHeader h;
    h.version = 2;
    h.magic_num = kMagic;
    h.connect_status = 5;
    h.unsym_method = 1;
    h.sym_method = 1;
    h.compact_method = 1;
    h.reserved1 = 2;
    h.reserved2 = 0;
    h.reserved3 = 1;
    h.reserved4 = 4;
    // Neither reader sets this field: dataToSetValue leaves it as it was and initWithCoder leaves
    // it 0.
    h.headerLength = kLength;
    return h;
}

void CSHeader::setOrg_len(int32_t length) {
    org_len = length;
    zip_len = length;
    enc_len = length;
}

std::string CSHeader::getCSheaderData() const {
    std::string out;
    out.reserve(kLength);
    put32(out, version);
    put32(out, magic_num);
    put32(out, cmdInt);
    put32(out, sub_cmd);
    out.push_back(static_cast<char>(connect_status));
    out.push_back(static_cast<char>(unsym_method));
    out.push_back(static_cast<char>(sym_method));
    out.push_back(static_cast<char>(compact_method));
    put32(out, org_len);
    put32(out, zip_len);
    put32(out, enc_len);
    put32(out, reserved1);
    put32(out, reserved2);
    put32(out, reserved3);
    put32(out, reserved4);
    return out;
}

void CSHeader::dataToSetValue(std::string_view bytes) {
    version = get32(bytes, 0);
    magic_num = get32(bytes, 4);
    cmdInt = get32(bytes, 8);
    sub_cmd = get32(bytes, 12);
    connect_status = static_cast<uint8_t>(bytes[16]);
    unsym_method = static_cast<uint8_t>(bytes[17]);
    sym_method = static_cast<uint8_t>(bytes[18]);
    compact_method = static_cast<uint8_t>(bytes[19]);
    org_len = get32(bytes, 20);
    zip_len = get32(bytes, 24);
    enc_len = get32(bytes, 28);
    reserved1 = get32(bytes, 32);
    reserved2 = get32(bytes, 36);
    reserved3 = get32(bytes, 40);
    reserved4 = get32(bytes, 44);
}

fd::Value CSHeader::encodeWithCoder() const {
    fd::Value v = fd::Value::object();
    v["version"] = version;
    v["magic_num"] = magic_num;
    v["cmdInt"] = cmdInt;
    v["sub_cmd"] = sub_cmd;
    v["org_len"] = org_len;
    v["zip_len"] = zip_len;
    v["enc_len"] = enc_len;
    v["reserved1"] = reserved1;
    v["reserved2"] = reserved2;
    v["reserved3"] = reserved3;
    v["reserved4"] = reserved4;
    v["connect_status"] = connect_status;
    v["unsym_method"] = unsym_method;
    v["sym_method"] = sym_method;
    v["compact_method"] = compact_method;
    return v;
}

CSHeader CSHeader::initWithCoder(const fd::Value& coder) {
    CSHeader h;
    // Anything but an object gives the all-zero header, not the fixed values of initWithData.
    if (!coder.is_object()) return h;
    h.version = intFrom<int32_t>(coder, "version");
    h.magic_num = intFrom<int32_t>(coder, "magic_num");
    h.cmdInt = intFrom<int32_t>(coder, "cmdInt");
    h.sub_cmd = intFrom<int32_t>(coder, "sub_cmd");
    h.org_len = intFrom<int32_t>(coder, "org_len");
    h.zip_len = intFrom<int32_t>(coder, "zip_len");
    h.enc_len = intFrom<int32_t>(coder, "enc_len");
    h.reserved1 = intFrom<int32_t>(coder, "reserved1");
    h.reserved2 = intFrom<int32_t>(coder, "reserved2");
    h.reserved3 = intFrom<int32_t>(coder, "reserved3");
    h.reserved4 = intFrom<int32_t>(coder, "reserved4");
    h.connect_status = intFrom<uint8_t>(coder, "connect_status");
    h.unsym_method = intFrom<uint8_t>(coder, "unsym_method");
    h.sym_method = intFrom<uint8_t>(coder, "sym_method");
    h.compact_method = intFrom<uint8_t>(coder, "compact_method");
    return h;
}
