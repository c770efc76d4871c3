#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

// One person of the address book reduced to a display name and the first phone number,
// the number as the book stores it.
struct IMContact {
    std::string name;
    std::string phone;
};

// Reading and ordering the address book's contacts.
class IMContactList {
public:
    // Missing, empty, "NULL" in any case, or "(null)".
    static bool isBlankText(const std::string& text);
    // Last, middle and first name joined without separators.
    static std::string displayName(const std::string& first, const std::string& middle, const std::string& last);
    // The name transliterated to Latin with its marks stripped.
    static std::string sortKey(const std::string& name);
    // Ascending by sort key, with the locale's collator.
    static void sortContacts(std::vector<IMContact>& contacts);

    // Opens the book, asks for access and waits for the answer (blocking: not on the main
    // thread). Nothing when the book cannot be opened or holds no person.
    static std::optional<std::vector<IMContact>> readAddressBook();
    // Reads on a global queue and hands the sorted result to the main queue.
    static void readAddressBookAsync(std::function<void(std::optional<std::vector<IMContact>>)> done);
};
