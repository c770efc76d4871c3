#pragma once

#include "foundation/Observable.h"

#include <cstdint>
#include <memory>
#include <optional>

// Keeps a per-user manager for whoever needs one across calls, and lets it go when the user
// state announces a login or logout, so no user's data lands in another user's file.
// Lives on the main thread, like the user state.
template <class Manager>
class IMPrivateDatabaseKeeper {
public:
    IMPrivateDatabaseKeeper();
    ~IMPrivateDatabaseKeeper();
    IMPrivateDatabaseKeeper(const IMPrivateDatabaseKeeper&) = delete;
    IMPrivateDatabaseKeeper& operator=(const IMPrivateDatabaseKeeper&) = delete;

    // The kept manager, made for the current user when there is none (or it serves another).
    std::shared_ptr<Manager> manager();
    bool holdsManager() const { return manager_ != nullptr; }

private:
    std::shared_ptr<Manager> manager_;
    fd::ObservationId observation_ = 0;
};
