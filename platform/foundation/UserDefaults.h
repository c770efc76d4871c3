#pragma once

#include "foundation/ValueFwd.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace fd {

class SerialQueue;

// Typed settings kept as one JSON object in AppFolders::preferences()/"UserDefaults.json".
// Every change is written to the file at once (temp file + rename), so a crash of the program
// leaves either the old or the new file; synchronize() also flushes it to disk (fsync), and
// retries a write that failed. A missing or corrupt file reads as empty. Thread-safe.
// moveToFront() writes only its change, a line appended to a journal beside the file
// ("UserDefaults.json.journal"); the journal is folded into the file at the next load or whole
// write, and synchronize() flushes it to disk on a worker thread.
class UserDefaults {
public:
    static constexpr const char* kFileName = "UserDefaults.json";

    static UserDefaults& standard();

    // The stored value, else the registered default, else nullopt.
    std::optional<Value> objectForKey(const std::string& key);
    // Text as stored; numbers as their decimal text; "" otherwise.
    std::string stringForKey(const std::string& key);
    // Numbers (truncated), booleans as 0/1, texts by their leading integer; 0 otherwise.
    int64_t integerForKey(const std::string& key);
    // Numbers, booleans as 0/1, texts by their leading number; 0 otherwise.
    double doubleForKey(const std::string& key);
    // Booleans; non-zero numbers; texts starting (after blanks, sign and zeros) with Y, y, T, t or 1-9.
    bool boolForKey(const std::string& key);
    // Only an object / only an array; nullopt otherwise.
    std::optional<Value> dictionaryForKey(const std::string& key);
    std::optional<Value> arrayForKey(const std::string& key);

    // A null value removes the key; a value equal to the stored one writes nothing.
    void setObject(const std::string& key, Value value);
    void setString(const std::string& key, const std::string& value);
    void setInteger(const std::string& key, int64_t value);
    void setDouble(const std::string& key, double value);
    void setBool(const std::string& key, bool value);
    void removeObjectForKey(const std::string& key);

    // Puts `value` first in the array under `key`, removing equal elements elsewhere in it (a key
    // holding no array starts from an empty one). Costs the size of `value`, not of the array. False when it could not be written (kept in memory;
    // synchronize() retries).
    bool moveToFront(const std::string& key, Value value);

    // Values answered for keys that hold nothing; never written to the file.
    void registerDefaults(const Value& defaults);

    // Every stored value, in the order the keys were first set.
    Value dictionaryRepresentation();

    // Writes pending changes and flushes them to disk; false when the file could not be written.
    bool synchronize();

    // Forgets everything in memory (registered defaults too) and reads the file of the current home.
    void reload();

    // Where the values live for the current home.
    std::string filePath();

private:
    UserDefaults();
    ~UserDefaults();
    void loadLocked();
    bool writeLocked(bool durable);
    std::optional<Value> lookupLocked(const std::string& key);
    std::string journalPathLocked() const;
    bool appendToJournalLocked(const Value& record);
    void replayJournalLocked();
    void flushJournalLater();

    std::mutex mutex_;
    bool loaded_ = false;
    bool dirty_ = false;      // memory holds changes the file lacks (a write failed)
    bool unflushed_ = false;  // the file holds changes not yet flushed to disk
    std::string path_;
    size_t journalBytes_ = 0;         // records in the journal since the file was last written
    bool journalUnflushed_ = false;   // the journal holds records not yet flushed to disk
    std::unique_ptr<SerialQueue> flusher_;
    std::shared_ptr<std::atomic<bool>> flushQueued_;
    // Held apart so this header needs no JSON library.
    struct Stored;
    std::unique_ptr<Stored> stored_;
};

}  // namespace fd
