/*
 * Keeps one shared book of people, an access setting and a log of calls behind a single mutex. An
 * access request is either answered on the spot or queued until the waiting ones are answered or
 * the book is reset. Completions run with the mutex released, so they may call the book again.
 */
#include "services/AddressBook.h"

#include <utility>

namespace fd {

AddressBook& AddressBook::shared() {
    static AddressBook book;
    return book;
}

// Takes the mutex itself, which is not recursive, so callers must record before they lock.
void AddressBook::record(const std::string& call) {
    std::lock_guard lock(mutex_);
    calls_.push_back(call);
}

void AddressBook::setPeople(std::vector<AddressBookPerson> people) {
    std::lock_guard lock(mutex_);
    people_ = std::move(people);
}

void AddressBook::setAccess(AddressBookAccess access) {
    std::lock_guard lock(mutex_);
    access_ = access;
}

// Turning this off does not answer requests already queued; they still need
// answerPendingRequests() or reset().
void AddressBook::setAnswersLater(bool later) {
    std::lock_guard lock(mutex_);
    answersLater_ = later;
}

void AddressBook::answerPendingRequests() {
    std::vector<std::function<void(bool)>> pending;
    bool granted;
    {
        std::lock_guard lock(mutex_);
        // Swapping empties the queue under the lock, so each request is answered once, and one
        // made by a completion joins a new queue.
        pending.swap(pending_);
        granted = access_ == AddressBookAccess::Granted;
    }
    for (auto& completion : pending) completion(granted);
}

size_t AddressBook::pendingRequestCount() const {
    std::lock_guard lock(mutex_);
    return pending_.size();
}

bool AddressBook::open() {
    record("open");
    std::lock_guard lock(mutex_);
    // Denied access still opens the book; the refusal shows in requestAccess() and people().
    return access_ != AddressBookAccess::Unavailable;
}

void AddressBook::requestAccess(std::function<void(bool granted)> completion) {
    record("requestAccess");
    bool granted;
    {
        std::lock_guard lock(mutex_);
        if (answersLater_) {
            pending_.push_back(std::move(completion));
            return;
        }
        granted = access_ == AddressBookAccess::Granted;
    }
    completion(granted);
}

std::vector<AddressBookPerson> AddressBook::people() {
    record("people");
    std::lock_guard lock(mutex_);
    if (access_ != AddressBookAccess::Granted) return {};
    return people_;
}

std::vector<std::string> AddressBook::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

void AddressBook::reset() {
    std::vector<std::function<void(bool)>> pending;
    {
        std::lock_guard lock(mutex_);
        people_.clear();
        access_ = AddressBookAccess::Granted;
        answersLater_ = false;
        pending.swap(pending_);
        calls_.clear();
    }
    // A reader still waiting would otherwise wait for ever.
    for (auto& completion : pending) completion(false);
}

}  // namespace fd
