#pragma once

#include "storage/sqlite/SqliteDatabase.h"
#include "storage/sqlite/SqliteDatabaseQueue.h"

#include <functional>
#include <memory>
#include <string>

// Base of the database managers: holds the handle of one file in the Documents folder.
class IMDataBaseManageObject {
public:
    static constexpr const char* kSharedFileName = "ORMEL";

    virtual ~IMDataBaseManageObject() = default;

    std::shared_ptr<SqliteDatabase> db;

    // A new, unopened handle for Documents/<name>; for the shared file first the first-install check.
    void createDataBaseWithName(const std::string& name);

    static std::string documentPath(const std::string& name);
    // The per-user file's name: the user state's id in decimal ("0" without a user).
    static std::string currentUserFileName();
    // Whether the current user's file has been made yet.
    static bool currentUserFileExists();
    // Whether the shared file has been made yet; before, there is nothing in it to read.
    static bool sharedFileExists();

    // The usage reporter's first-install mark: called when neither the shared file nor its
    // older place exists yet.
    static void setInstallLogHandler(std::function<void()> handler);

protected:
    static std::shared_ptr<SqliteDatabaseQueue> openQueue(const std::string& name);
    // Runs `work` with the handle opened once and held open (when it opens), so a run of
    // statements that each open and close the file reads its schema once.
    void withHandleHeldOpen(const std::function<void()>& work);
};
