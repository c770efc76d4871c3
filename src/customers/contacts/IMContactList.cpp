/*
 * Turns the device's address book into an ordered contact list and a map from number to name.
 * readAddressBookAsync moves the work off the main thread; readAddressBook waits for the access
 * answer, reduces each person to one name and one number, and passes the remainder to bookOf. That
 * fills the map and has the contacts sorted by a Latin key, so Chinese and Latin names fall into
 * one alphabetical order.
 */
#include "customers/contacts/IMContactList.h"

#include "customers/contacts/HanLatinForms.h"

#include "foundation/GlobalQueue.h"
#include "foundation/MainQueue.h"
#include "services/AddressBook.h"

#include <unicode/coll.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

std::string lowered(const std::string& text) {
    std::string out = text;
    // The cast keeps bytes above 0x7F, as in UTF-8 Chinese, from reaching tolower as negative
    // values, which is undefined behaviour.
    for (auto& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

bool IMContactList::isBlankText(const std::string& text) {
    // Case is ignored only for the bare word: "Null" counts as blank, "(NULL)" does not.
    return text.empty() || lowered(text) == "null" || text == "(null)";
}

std::string IMContactList::displayName(const std::string& first, const std::string& middle, const std::string& last) {
    std::string name;
    // Family name first: last "王" and first "小明" give "王小明". Blank parts are left out, so a
    // literal "null" does not end up in the name.
    for (const auto* part : {&last, &middle, &first}) {
        if (!isBlankText(*part)) name += *part;
    }
    return name;
}

std::string IMContactList::sortKey(const std::string& name) {
    // Transliterators are not thread-safe: one per thread.
    thread_local HanLatinForms transliterator;
    // A pure ASCII name has nothing to transliterate and no marks, so it is its own key.
    bool ascii = std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) return name;
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(name);
    transliterator.transliterate(text);
    // Marks stripped: decompose, drop the non-spacing marks.
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    if (U_SUCCESS(status)) text = nfd->normalize(text, status);
    icu::UnicodeString stripped;
    for (int32_t i = 0; i < text.length();) {
        UChar32 c = text.char32At(i);
        // Decomposition has split "á" into "a" and a combining accent, and only the accent is
        // dropped here: 王 becomes "wáng", then "wang".
        if (u_charType(c) != U_NON_SPACING_MARK) stripped.append(c);
        i += U16_LENGTH(c);
    }
    std::string key;
    stripped.toUTF8String(key);
    return key;
}

void IMContactList::sortContacts(std::vector<IMContact>& contacts) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icu::Locale::getDefault(), status));
    struct Keyed {
        std::string key;
        IMContact contact;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(contacts.size());
    // Keys are computed once per contact rather than at each comparison. Braced initialisers run
    // left to right, so the name is read before the contact is moved away.
    for (auto& contact : contacts) keyed.push_back({sortKey(contact.name), std::move(contact)});
    // Stable, so contacts with equal keys, such as 王 and 汪 (both "wang"), keep the order they came
    // in. Without a collator the keys are compared byte by byte.
    std::stable_sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) {
        if (!U_SUCCESS(status) || !collator) return a.key < b.key;
        UErrorCode cmp = U_ZERO_ERROR;
        return collator->compareUTF8(a.key, b.key, cmp) == UCOL_LESS;
    });
    for (size_t i = 0; i < keyed.size(); ++i) contacts[i] = std::move(keyed[i].contact);
}

IMContactBook IMContactList::bookOf(std::vector<IMContact> bookOrder) {
    IMContactBook book;
    book.names.reserve(bookOrder.size());
    // Has to come before the sort, which would change which of several people with the same number
    // is last and so gives it its name.
    for (const auto& contact : bookOrder) book.names[contact.phone] = contact.name;
    sortContacts(bookOrder);
    book.contacts = std::move(bookOrder);
    return book;
}

std::optional<IMContactBook> IMContactList::readAddressBook() {
    auto& book = fd::AddressBook::shared();
    if (!book.open()) return std::nullopt;
    // The answer itself is not examined: a refused book simply lists no one.
    auto state = std::make_shared<std::pair<std::mutex, std::condition_variable>>();
    auto answered = std::make_shared<bool>(false);
    // The callback shares ownership of the lock and the flag, because the waiting thread may leave
    // this function while the callback is still finishing.
    book.requestAccess([state, answered](bool) {
        std::lock_guard lock(state->first);
        *answered = true;
        state->second.notify_all();
    });
    {
        std::unique_lock lock(state->first);
        // Testing the flag covers both an answer that came before the wait began and a spurious
        // wake-up.
        state->second.wait(lock, [&] { return *answered; });
    }
    auto people = book.people();
    // Nothing is returned only when the book lists no one; people who all lack a name or a number
    // give an empty book instead.
    if (people.empty()) return std::nullopt;
    std::vector<IMContact> contacts;
    for (const auto& person : people) {
        std::string name = displayName(person.firstName, person.middleName, person.lastName);
        std::string phone = person.phones.empty() ? std::string() : person.phones.front();
        if (isBlankText(name) || isBlankText(phone)) continue;
        contacts.push_back({name, phone});
    }
    return bookOf(std::move(contacts));
}

void IMContactList::readAddressBookAsync(std::function<void(std::optional<IMContactBook>)> done) {
    fd::dispatchGlobal([done = std::move(done)]() mutable {
        auto result = readAddressBook();
        // The callback runs on the main queue in either case, with an empty optional when the
        // reading failed.
        fd::dispatchMain([done = std::move(done), result = std::move(result)]() mutable { done(std::move(result)); });
    });
}
