/*
 * Maps database names to files in Documents and makes the handles and queues for them. The install
 * handler is shared by the whole process and has to be set before the shared file's handle is
 * created, or its call is missed.
 */
#include "storage/managers/IMDataBaseManageObject.h"

#include "foundation/AppFolders.h"
#include "storage/memory/IMMemMgr.h"

#include <mutex>
#include <sys/stat.h>

namespace {
std::mutex gHandlerMutex;
std::function<void()> gInstallLog;

// A failing stat for whatever reason counts as not existing.
bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}
}  // namespace

void IMDataBaseManageObject::setInstallLogHandler(std::function<void()> handler) {
    std::lock_guard lock(gHandlerMutex);
    gInstallLog = std::move(handler);
}

std::string IMDataBaseManageObject::documentPath(const std::string& name) {
    // The mode is set on each call, so even the existence checks change the folder.
    const std::string documents = fd::AppFolders::shared().documents();
    // The databases hold the user's conversations: the folder is the owner's alone.
    ::chmod(documents.c_str(), 0700);
    return documents + "/" + name;
}

std::string IMDataBaseManageObject::currentUserFileName() {
    return std::to_string(IMMemMgr::sharedInstance().uid_64());
}

bool IMDataBaseManageObject::currentUserFileExists() { return exists(documentPath(currentUserFileName())); }

bool IMDataBaseManageObject::sharedFileExists() { return exists(documentPath(kSharedFileName)); }

void IMDataBaseManageObject::createDataBaseWithName(const std::string& name) {
    if (name == kSharedFileName) {
        const std::string current = documentPath(name);
        const std::string older =
            fd::AppFolders::shared().library() + "/Application Support/com.ostrel.tessel/Local Store/" + name;
        // The handle made below is still unopened, so a second call before the file exists runs
        // the handler again.
        if (!exists(current) && !exists(older)) {
            std::function<void()> handler;
            {
                std::lock_guard lock(gHandlerMutex);
                // Copied under the lock and run after its release, so a handler may itself call
                // setInstallLogHandler without a deadlock.
                handler = gInstallLog;
            }
            if (handler) handler();
        }
    }
    db = std::make_shared<SqliteDatabase>(documentPath(name));
}

std::shared_ptr<SqliteDatabaseQueue> IMDataBaseManageObject::openQueue(const std::string& name) {
    return SqliteDatabaseQueue::create(documentPath(name));
}

void IMDataBaseManageObject::withHandleHeldOpen(const std::function<void()>& work) {
    if (db)
        db->whileHeldOpen(work);
    else
        work();
}
