#pragma once

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// One person of the address book reduced to a display name and the first phone number,
// the number as the book stores it.
struct IMContact {
    std::string name;
    std::string phone;
};

// One reading of the book: the contacts in list order, and each number with the name of the
// last person the book lists under it.
struct IMContactBook {
    std::vector<IMContact> contacts;
    std::unordered_map<std::string, std::string> names;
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
    // The numbers' names taken in the book's order, then the contacts ordered.
    static IMContactBook bookOf(std::vector<IMContact> bookOrder);

    // Opens the book, asks for access and waits for the answer (blocking: not on the main
    // thread). Nothing when the book cannot be opened or holds no person.
    static std::optional<IMContactBook> readAddressBook();
    // Reads on a global queue and hands the result to the main queue.
    static void readAddressBookAsync(std::function<void(std::optional<IMContactBook>)> done);
};
