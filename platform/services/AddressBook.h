#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace fd {

struct AddressBookPerson {
    std::string lastName;
    std::string middleName;
    std::string firstName;
    std::vector<std::string> phones;
};

enum class AddressBookAccess { Granted, Denied, Unavailable };

// The device's address book: a fixture of people that tests and the demo mode set, with the
// user's answer to the access request. Requests may be answered at once or held until
// answerPendingRequests(). Every call is recorded. Thread-safe.
class AddressBook {
public:
    static AddressBook& shared();

    void setPeople(std::vector<AddressBookPerson> people);
    void setAccess(AddressBookAccess access);
    // While set, access requests wait for answerPendingRequests().
    void setAnswersLater(bool later);
    // Answers every waiting request with the current access.
    void answerPendingRequests();
    size_t pendingRequestCount() const;

    // False when the book cannot be opened (access unavailable).
    bool open();
    // Asks for access; the completion runs on the answering thread.
    void requestAccess(std::function<void(bool granted)> completion);
    // The people in the book's order; none unless access was granted.
    std::vector<AddressBookPerson> people();

    std::vector<std::string> calls() const;
    // Back to an empty, granted book; waiting requests are answered as refused.
    void reset();

private:
    void record(const std::string& call);

    mutable std::mutex mutex_;
    std::vector<AddressBookPerson> people_;
    AddressBookAccess access_ = AddressBookAccess::Granted;
    bool answersLater_ = false;
    std::vector<std::function<void(bool)>> pending_;
    std::vector<std::string> calls_;
};

}  // namespace fd
