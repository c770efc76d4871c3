#include "foundation/UserDefaults.h"

#include "foundation/Value.h"

#include "foundation/AppFolders.h"
#include "foundation/Log.h"
#include "foundation/SerialQueue.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

namespace fd {
namespace fs = std::filesystem;
namespace {

size_t skipBlanks(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    return i;
}

int64_t leadingInteger(const std::string& text) {
    size_t i = skipBlanks(text);
    if (i < text.size() && text[i] == '+') ++i;
    int64_t value = 0;
    auto [end, error] = std::from_chars(text.data() + i, text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range) {
        return (i < text.size() && text[i] == '-') ? std::numeric_limits<int64_t>::min()
                                                     : std::numeric_limits<int64_t>::max();
    }
    return error == std::errc() ? value : 0;
}

double leadingDouble(const std::string& text) {
    size_t i = skipBlanks(text);
    if (i < text.size() && text[i] == '+') ++i;
    double value = 0;
    auto [end, error] = std::from_chars(text.data() + i, text.data() + text.size(), value);
    return error == std::errc() && std::isfinite(value) ? value : 0;
}

bool textIsTrue(const std::string& text) {
    size_t i = skipBlanks(text);
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    while (i < text.size() && text[i] == '0') ++i;
    if (i >= text.size()) return false;
    char c = text[i];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

int64_t doubleToInteger(double value) {
    if (!std::isfinite(value)) return 0;
    if (value >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
    if (value <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(value);
}

bool writeAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

void syncFolder(const fs::path& folder) {
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

// Puts `value` first in `array`, dropping equal elements; a non-array becomes an array.
void putFirst(Value& array, Value value) {
    if (!array.is_array()) array = Value::array();
    auto& items = array.get_ref<Value::array_t&>();
    items.erase(std::remove(items.begin(), items.end(), value), items.end());
    items.insert(items.begin(), std::move(value));
}

Value journalRecord(const char* change, const std::string& key, const Value* value = nullptr) {
    Value record = Value::object();
    record[change] = key;
    if (value != nullptr) record["value"] = *value;
    return record;
}

// Past this the journal is folded into the file at once rather than at the next load.
constexpr size_t kJournalLimit = 4u << 20;

// Temp file beside the target, renamed over it: readers see the old file or the new one, never
// a part. `durable` also flushes the file and the folder to disk, so a power cut cannot lose it.
bool writeFileAtomically(const fs::path& target, const std::string& data, bool durable) {
    static std::atomic<unsigned> counter{0};
    fs::path temp = target;
    temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = writeAll(fd, data) && (!durable || ::fsync(fd) == 0);
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    if (durable) syncFolder(target.parent_path());
    return true;
}

}  // namespace

struct UserDefaults::Stored {
    Value values = Value::object();
    Value registered = Value::object();
};

UserDefaults::UserDefaults() : stored_(std::make_unique<Stored>()) {}

UserDefaults::~UserDefaults() = default;

void UserDefaults::setString(const std::string& key, const std::string& value) { setObject(key, Value(value)); }
void UserDefaults::setInteger(const std::string& key, int64_t value) { setObject(key, Value(value)); }
void UserDefaults::setDouble(const std::string& key, double value) { setObject(key, Value(value)); }
void UserDefaults::setBool(const std::string& key, bool value) { setObject(key, Value(value)); }

UserDefaults& UserDefaults::standard() {
    static UserDefaults instance;
    return instance;
}

void UserDefaults::loadLocked() {
    if (loaded_) return;
    path_ = (fs::path(AppFolders::shared().preferences()) / kFileName).string();
    stored_->values = Value::object();
    dirty_ = false;
    unflushed_ = false;
    journalBytes_ = 0;
    journalUnflushed_ = false;
    loaded_ = true;
    std::ifstream in(path_, std::ios::binary);
    if (in) {
        std::ostringstream text;
        text << in.rdbuf();
        std::optional<Value> parsed = parseJson(text.str());
        if (parsed && parsed->is_object()) {
            stored_->values = std::move(*parsed);
        } else {
            FD_LOG("user defaults file %s is unreadable; starting empty", path_.c_str());
        }
    }
    replayJournalLocked();
    if (journalBytes_ > 0) writeLocked(true);
}

std::string UserDefaults::journalPathLocked() const { return path_ + ".journal"; }

// Records are whole lines; a last line cut short by a crash is dropped. Replaying records the
// file already holds changes nothing, so a crash between folding and removing the journal is safe.
void UserDefaults::replayJournalLocked() {
    std::ifstream in(journalPathLocked(), std::ios::binary);
    if (!in) return;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    journalBytes_ = text.size();
    Value& values = stored_->values;
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        std::optional<Value> record = parseJson(std::string_view(text).substr(start, end - start));
        if (!record || !record->is_object()) continue;
        if (auto key = record->find("front"); key != record->end() && key->is_string() && record->contains("value")) {
            putFirst(values[key->get<std::string>()], (*record)["value"]);
        } else if (auto key = record->find("set"); key != record->end() && key->is_string() && record->contains("value")) {
            values[key->get<std::string>()] = (*record)["value"];
        } else if (auto key = record->find("remove"); key != record->end() && key->is_string()) {
            values.erase(key->get<std::string>());
        }
    }
}

bool UserDefaults::appendToJournalLocked(const Value& record) {
    const std::string path = journalPathLocked();
    const std::string line = toJson(record) + "\n";
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) {
        AppFolders::ensureFolder(fs::path(path_).parent_path().string());
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    }
    if (fd < 0) return false;
    bool ok = writeAll(fd, line);
    // A part of a line would swallow the next record.
    if (!ok && ::ftruncate(fd, static_cast<off_t>(journalBytes_)) != 0) FD_LOG("cannot trim journal %s", path.c_str());
    ok = (::close(fd) == 0) && ok;
    if (!ok) return false;
    journalBytes_ += line.size();
    journalUnflushed_ = true;
    return true;
}

// Called with the lock held; the flush itself runs on the worker without it.
void UserDefaults::flushJournalLater() {
    journalUnflushed_ = false;
    if (!flusher_) {
        flusher_ = std::make_unique<SerialQueue>("fd.UserDefaults.flush");
        flushQueued_ = std::make_shared<std::atomic<bool>>(false);
    }
    if (flushQueued_->exchange(true)) return;  // the queued flush has not started and covers this too
    flusher_->async([queued = flushQueued_, journal = journalPathLocked()] {
        queued->store(false);
        int fd = ::open(journal.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;  // folded into the file meanwhile, which was flushed then
        ::fdatasync(fd);
        ::close(fd);
        syncFolder(fs::path(journal).parent_path());
    });
}

bool UserDefaults::writeLocked(bool durable) {
    // The folder may have been removed since the file was read.
    AppFolders::ensureFolder(fs::path(path_).parent_path().string());
    // Records the journal held must be on disk in the file before the journal goes.
    const bool folding = journalBytes_ > 0;
    durable = durable || folding;
    if (!writeFileAtomically(path_, toPrettyJson(stored_->values), durable)) {
        FD_LOG("cannot write user defaults to %s", path_.c_str());
        dirty_ = true;
        return false;
    }
    if (folding) {
        ::unlink(journalPathLocked().c_str());
        journalBytes_ = 0;
        journalUnflushed_ = false;
    }
    dirty_ = false;
    unflushed_ = !durable;
    return true;
}

std::optional<Value> UserDefaults::lookupLocked(const std::string& key) {
    loadLocked();
    if (auto found = stored_->values.find(key); found != stored_->values.end()) return *found;
    if (auto found = stored_->registered.find(key); found != stored_->registered.end()) return *found;
    return std::nullopt;
}

std::optional<Value> UserDefaults::objectForKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    return lookupLocked(key);
}

std::string UserDefaults::stringForKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::optional<Value> value = lookupLocked(key);
    if (!value) return "";
    if (value->is_string()) return value->get<std::string>();
    if (value->is_number()) return value->dump();
    return "";
}

int64_t UserDefaults::integerForKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::optional<Value> value = lookupLocked(key);
    if (!value) return 0;
    if (value->is_number_unsigned()) {
        uint64_t u = value->get<uint64_t>();
        return u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) ? std::numeric_limits<int64_t>::max()
                                                                               : static_cast<int64_t>(u);
    }
    if (value->is_number_integer()) return value->get<int64_t>();
    if (value->is_number_float()) return doubleToInteger(value->get<double>());
    if (value->is_boolean()) return value->get<bool>() ? 1 : 0;
    if (value->is_string()) return leadingInteger(value->get<std::string>());
    return 0;
}

double UserDefaults::doubleForKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::optional<Value> value = lookupLocked(key);
    if (!value) return 0;
    if (value->is_number()) return value->get<double>();
    if (value->is_boolean()) return value->get<bool>() ? 1 : 0;
    if (value->is_string()) return leadingDouble(value->get<std::string>());
    return 0;
}

bool UserDefaults::boolForKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::optional<Value> value = lookupLocked(key);
    if (!value) return false;
    if (value->is_boolean()) return value->get<bool>();
    if (value->is_number()) return value->get<double>() != 0;
    if (value->is_string()) return textIsTrue(value->get<std::string>());
    return false;
}

std::optional<Value> UserDefaults::dictionaryForKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::optional<Value> value = lookupLocked(key);
    if (!value || !value->is_object()) return std::nullopt;
    return value;
}

std::optional<Value> UserDefaults::arrayForKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::optional<Value> value = lookupLocked(key);
    if (!value || !value->is_array()) return std::nullopt;
    return value;
}

void UserDefaults::setObject(const std::string& key, Value value) {
    if (value.is_null() || value.is_discarded()) {
        removeObjectForKey(key);
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    loadLocked();
    // The file already holds this value: nothing to write (a refreshed date of the same minute).
    if (auto found = stored_->values.find(key); found != stored_->values.end() && *found == value && !dirty_) return;
    Value& slot = stored_->values[key] = std::move(value);
    // Keeps a replay of the journal from undoing this change should a crash follow the write.
    if (journalBytes_ > 0) appendToJournalLocked(journalRecord("set", key, &slot));
    writeLocked(false);
}

bool UserDefaults::moveToFront(const std::string& key, Value value) {
    std::lock_guard<std::mutex> lock(mutex_);
    loadLocked();
    const Value record = journalRecord("front", key, &value);
    putFirst(stored_->values[key], std::move(value));
    // Memory holds a change the file lacks: only a whole write brings the file up to date.
    if (dirty_) return writeLocked(false);
    if (!appendToJournalLocked(record)) {
        FD_LOG("cannot append to the user defaults journal of %s", path_.c_str());
        dirty_ = true;
        return false;
    }
    if (journalBytes_ > kJournalLimit) return writeLocked(true);
    return true;
}

void UserDefaults::removeObjectForKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    loadLocked();
    if (stored_->values.erase(key) == 0 && !dirty_) return;
    if (journalBytes_ > 0) appendToJournalLocked(journalRecord("remove", key));
    writeLocked(false);
}

void UserDefaults::registerDefaults(const Value& defaults) {
    if (!defaults.is_object()) return;
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = defaults.begin(); it != defaults.end(); ++it) stored_->registered[it.key()] = it.value();
}

Value UserDefaults::dictionaryRepresentation() {
    std::lock_guard<std::mutex> lock(mutex_);
    loadLocked();
    return stored_->values;
}

bool UserDefaults::synchronize() {
    std::lock_guard<std::mutex> lock(mutex_);
    loadLocked();
    // A whole write also folds the journal.
    if (dirty_ || unflushed_) return writeLocked(true);
    if (journalUnflushed_) flushJournalLater();
    return true;
}

void UserDefaults::reload() {
    std::lock_guard<std::mutex> lock(mutex_);
    loaded_ = false;
    stored_->registered = Value::object();
    loadLocked();
}

std::string UserDefaults::filePath() {
    std::lock_guard<std::mutex> lock(mutex_);
    loadLocked();
    return path_;
}

}  // namespace fd
