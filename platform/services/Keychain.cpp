/*
 * Stores passwords as sealed hex strings in one JSON object, keyed by service and account. Setting
 * one loads or creates the key, seals the password, then reads, changes and rewrites the whole
 * store; reading one goes the opposite way and never creates a key. The entry's name is
 * authenticated along with the password, so a sealed value copied under another name will not
 * open. The public password methods take the mutex, while loadKey and the file helpers rely on
 * their caller holding it.
 */
#include "services/Keychain.h"

#include "foundation/AppFolders.h"
#include "foundation/Value.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

namespace fd {
namespace {

constexpr size_t kKeySize = 32;
constexpr size_t kIvSize = 12;
constexpr size_t kTagSize = 16;

// An empty file gives an empty string, not nullopt, so callers can tell it from one that could not
// be opened: an empty key file counts as damaged, not as absent.
std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Written to a temporary owner-only file, then renamed into place.
bool writePrivateFile(const std::string& path, const std::string& data) {
    // The temporary file sits beside the target, which keeps the later rename within one file
    // system.
    std::string tmp = path + ".tmp";
    // The mode given here counts only when the file is created; the fchmod after it also narrows a
    // temporary file left from before.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return false;
    ::fchmod(fd, 0600);
    size_t done = 0;
    // A write may take fewer bytes than asked: if 60 of 100 go out, the next round starts at
    // offset 60 with 40 left.
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n <= 0) {
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
        done += static_cast<size_t>(n);
    }
    ::fsync(fd);
    ::close(fd);
    // The rename replaces the old file in one step, so a failure before or at this point leaves
    // the previous contents in place.
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

// Each byte becomes two lower-case digits, high half first: 167 is 10 * 16 + 7 and gives "a7".
std::string hex(const unsigned char* data, size_t size) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        out.push_back(digits[data[i] >> 4]);
        out.push_back(digits[data[i] & 15]);
    }
    return out;
}

// The inverse of hex, which also takes upper-case digits. An odd length or any other character
// rejects the whole text; empty text gives an empty vector.
std::optional<std::vector<unsigned char>> unhex(const std::string& text) {
    if (text.size() % 2) return std::nullopt;
    std::vector<unsigned char> out;
    out.reserve(text.size() / 2);
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    for (size_t i = 0; i < text.size(); i += 2) {
        int hi = nibble(text[i]), lo = nibble(text[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out.push_back(static_cast<unsigned char>(hi * 16 + lo));
    }
    return out;
}

// The result is hex of IV, ciphertext and tag in that order, the layout open() cuts apart. A
// 5-byte password gives 12 + 5 + 16 = 33 bytes, so 66 digits.
std::optional<std::string> seal(const std::string& key, const std::string& plain, const std::string& aad) {
    unsigned char iv[kIvSize];
    // GCM must not reuse an IV under the same key, so each call draws a new one; sealing the same
    // password twice therefore gives different text.
    if (RAND_bytes(iv, sizeof iv) != 1) return std::nullopt;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    if (!ctx) return std::nullopt;
    std::vector<unsigned char> out(plain.size() + kTagSize);
    int len = 0, total = 0;
    // The cipher is chosen first without key or IV because the IV length has to be set before the
    // IV is handed over. The update with a null output feeds in the aad, which is authenticated
    // but not stored. The first failing step stops the chain.
    bool ok = EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, kIvSize, nullptr) == 1 &&
              EVP_EncryptInit_ex(ctx, nullptr, nullptr, reinterpret_cast<const unsigned char*>(key.data()), iv) == 1 &&
              EVP_EncryptUpdate(ctx, nullptr, &len, reinterpret_cast<const unsigned char*>(aad.data()),
                                static_cast<int>(aad.size())) == 1 &&
              EVP_EncryptUpdate(ctx, out.data(), &len, reinterpret_cast<const unsigned char*>(plain.data()),
                                static_cast<int>(plain.size())) == 1;
    total = len;
    ok = ok && EVP_EncryptFinal_ex(ctx, out.data() + total, &len) == 1;
    total += len;
    unsigned char tag[kTagSize];
    // The tag exists only after the final step, so it is fetched last.
    ok = ok && EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, kTagSize, tag) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok) return std::nullopt;
    return hex(iv, kIvSize) + hex(out.data(), static_cast<size_t>(total)) + hex(tag, kTagSize);
}

std::optional<std::string> open(const std::string& key, const std::string& sealed, const std::string& aad) {
    auto bytes = unhex(sealed);
    // Anything under 28 bytes cannot hold an IV and a tag, and the subtraction below would wrap
    // around. Exactly 28 bytes is a sealed empty password.
    if (!bytes || bytes->size() < kIvSize + kTagSize) return std::nullopt;
    const unsigned char* iv = bytes->data();
    const unsigned char* cipher = iv + kIvSize;
    const size_t cipherSize = bytes->size() - kIvSize - kTagSize;
    std::vector<unsigned char> tag(bytes->end() - kTagSize, bytes->end());
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    if (!ctx) return std::nullopt;
    // The spare byte keeps out.data() non-null for an empty ciphertext; a null output would make
    // the update treat its input as aad.
    std::vector<unsigned char> out(cipherSize + 1);
    int len = 0, total = 0;
    bool ok = EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, kIvSize, nullptr) == 1 &&
              EVP_DecryptInit_ex(ctx, nullptr, nullptr, reinterpret_cast<const unsigned char*>(key.data()), iv) == 1 &&
              EVP_DecryptUpdate(ctx, nullptr, &len, reinterpret_cast<const unsigned char*>(aad.data()),
                                static_cast<int>(aad.size())) == 1 &&
              EVP_DecryptUpdate(ctx, out.data(), &len, cipher, static_cast<int>(cipherSize)) == 1;
    total = len;
    // The expected tag must be set before the final step, which compares it. A wrong key, another
    // entry's name or altered bytes fail here, and the text already deciphered into out is
    // dropped.
    ok = ok && EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) == 1 &&
         EVP_DecryptFinal_ex(ctx, out.data() + total, &len) == 1;
    total += ok ? len : 0;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(out.data()), static_cast<size_t>(total));
}

std::string entryName(const std::string& service, const std::string& account) {
    // A JSON pair cannot be confused between services and accounts, whatever they contain.
    return toJson(Value::array({service, account}));
}

Value loadStore(const std::string& path) {
    auto text = readFile(path);
    // A store that does not exist yet reads as empty, so the first setPassword needs no separate
    // set-up.
    if (!text) return Value::object();
    auto parsed = parseJson(*text);
    if (!parsed || !parsed->is_object()) return Value::object();
    return *parsed;
}

}  // namespace

Keychain& Keychain::shared() {
    static Keychain keychain;
    return keychain;
}

// Asking for the path also prepares the folder and limits it to its owner, so the store can be
// written straight afterwards.
std::string Keychain::storePath() {
    std::string folder = AppFolders::shared().library() + "/Keychains";
    AppFolders::ensureFolder(folder);
    ::chmod(folder.c_str(), 0700);
    return folder + "/keychain.json";
}

std::string Keychain::keyPath() { return AppFolders::shared().applicationSupport() + "/keychain.key"; }

// With create false a missing key gives nullopt, since without a key nothing stored could be read
// anyway.
std::optional<std::string> Keychain::loadKey(bool create) {
    const std::string path = keyPath();
    if (auto stored = readFile(path)) {
        if (stored->size() == kKeySize) return stored;
        return std::nullopt;  // a damaged key file is not silently replaced
    }
    if (!create) return std::nullopt;
    std::string key(kKeySize, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), static_cast<int>(kKeySize)) != 1) return std::nullopt;
    // The key is returned only once it is on disk; otherwise a password could be sealed with a key
    // that is lost when the process ends.
    if (!writePrivateFile(path, key)) return std::nullopt;
    return key;
}

bool Keychain::setPassword(const std::string& service, const std::string& account, const std::string& password) {
    std::lock_guard lock(mutex_);
    auto key = loadKey(true);
    if (!key) return false;
    const std::string name = entryName(service, account);
    // The entry name serves as the aad here and must be built the same way in password(), or the
    // value will not open.
    auto sealed = seal(*key, password, name);
    if (!sealed) return false;
    const std::string path = storePath();
    Value store = loadStore(path);
    store[name] = *sealed;
    return writePrivateFile(path, toPrettyJson(store));
}

std::optional<std::string> Keychain::password(const std::string& service, const std::string& account) {
    std::lock_guard lock(mutex_);
    auto key = loadKey(false);
    if (!key) return std::nullopt;
    const std::string name = entryName(service, account);
    Value store = loadStore(storePath());
    auto it = store.find(name);
    // An entry that is not a string is treated as absent rather than converted.
    if (it == store.end() || !it->is_string()) return std::nullopt;
    return open(*key, it->get<std::string>(), name);
}

bool Keychain::removePassword(const std::string& service, const std::string& account) {
    std::lock_guard lock(mutex_);
    const std::string path = storePath();
    Value store = loadStore(path);
    // Removing an entry that is not there counts as success and leaves the file untouched. No key
    // is needed, as nothing is deciphered.
    if (store.erase(entryName(service, account)) == 0) return true;
    return writePrivateFile(path, toPrettyJson(store));
}

}  // namespace fd
