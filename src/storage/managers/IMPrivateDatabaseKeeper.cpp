/*
 * Keeps at most one manager and drops it in two places: the uid observer resets it on a change,
 * and manager() compares user ids before handing it out.
 */
#include "storage/managers/IMPrivateDatabaseKeeper.h"

#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/managers/JobPrivateDBManager.h"
#include "storage/memory/IMMemMgr.h"

template <class Manager>
IMPrivateDatabaseKeeper<Manager>::IMPrivateDatabaseKeeper() {
    observation_ = IMMemMgr::sharedInstance().uid.observe(
        [this](const std::optional<int64_t>& oldValue, const std::optional<int64_t>& newValue) {
            // Only the keeper's share is released; a caller still holding the pointer keeps the
            // old manager alive.
            if (oldValue != newValue) manager_.reset();
        });
}

template <class Manager>
IMPrivateDatabaseKeeper<Manager>::~IMPrivateDatabaseKeeper() {
    // The observer captured `this`, so it must not outlive the keeper.
    IMMemMgr::sharedInstance().uid.unobserve(observation_);
}

template <class Manager>
std::shared_ptr<Manager> IMPrivateDatabaseKeeper<Manager>::manager() {
    if (manager_ && manager_->userId() != IMMemMgr::sharedInstance().uid_64()) manager_.reset();
    if (!manager_) manager_ = Manager::create();
    return manager_;
}

// The template bodies are in this source file, so a further manager type needs its own line here
// to link.
template class IMPrivateDatabaseKeeper<IMPrivateDatabaseManageObject>;
template class IMPrivateDatabaseKeeper<JobPrivateDBManager>;
