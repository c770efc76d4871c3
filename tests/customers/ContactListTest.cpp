/*
 * Checks how people in the shared address book become a sorted contact list, and that a cheaper
 * way of turning Han text into Latin agrees with ICU's own transform. The first tests fill the
 * fake book, read it directly or asynchronously, and look at the names, phones and logged calls.
 * Asynchronous reads answer through the main run loop, so those tests pump it until a shared flag
 * turns true. The last test needs no address book: it runs both transforms over chosen names and a
 * sweep of ideographs and compares the strings.
 */
#include "customers/contacts/HanLatinForms.h"
#include "customers/contacts/IMContactList.h"
#include "foundation/RunLoop.h"
#include "services/AddressBook.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// The address book is one shared object, so it is reset on both sides of a test; people, access or
// a waiting request left behind would otherwise leak into the next one.
class ContactListTest : public ::testing::Test {
protected:
    void SetUp() override { fd::AddressBook::shared().reset(); }
    void TearDown() override { fd::AddressBook::shared().reset(); }

    static std::vector<std::string> names(const std::vector<IMContact>& contacts) {
        std::vector<std::string> out;
        for (const auto& c : contacts) out.push_back(c.name);
        return out;
    }

    // Whether an asynchronous read has answered, and what.
    struct Read {
        bool done = false;
        // Empty both before the answer and after a refusal, so a test has to look at done first to
        // tell the two apart.
        std::optional<IMContactBook> result;
    };
    // An asynchronous read of a book listing Alice that answers only when told.
    static std::shared_ptr<Read> startLaterAnsweredRead() {
        auto& book = fd::AddressBook::shared();
        book.setPeople({{"", "", "Alice", {"1"}}});
        book.setAnswersLater(true);
        // Shared between the test and the callback, which copies the pointer; the callback can
        // therefore still write its answer if the test has already let go.
        auto read = std::make_shared<Read>();
        IMContactList::readAddressBookAsync([read](std::optional<IMContactBook> contacts) {
            read->done = true;
            read->result = std::move(contacts);
        });
        return read;
    }
};

TEST_F(ContactListTest, SortsByTransliterationWithNumbersKept) {
    fd::AddressBook::shared().setPeople({
        {"张", "", "三", {"13800000001"}},
        {"李", "", "四", {"138 0000 0002", "139"}},
        {"", "", "Alice", {"+86-138-0000-0003"}},
    });
    auto book = IMContactList::readAddressBook();
    ASSERT_TRUE(book);
    const auto& contacts = book->contacts;
    // Order follows the Latin reading, not the code points: Alice, then 李四 under "li si", then 张三
    // under "zhang san".
    EXPECT_EQ(names(contacts), (std::vector<std::string>{"Alice", "李四", "张三"}));
    EXPECT_EQ(contacts[0].phone, "+86-138-0000-0003");
    // 李四 has two numbers; the first one is taken, with its spaces kept as entered.
    EXPECT_EQ(contacts[1].phone, "138 0000 0002");
    EXPECT_EQ(contacts[2].phone, "13800000001");
}

TEST_F(ContactListTest, SortKeyStripsMarks) {
    // Tone marks and accents both go, while the capital of "Emile" stays, so the key is not folded
    // to lower case.
    EXPECT_EQ(IMContactList::sortKey("张三"), "zhang san");
    EXPECT_EQ(IMContactList::sortKey("Émile"), "Emile");
}

TEST_F(ContactListTest, UnusablePeopleAreLeftOutButTheResultStands) {
    // Each person fails in one way: no name, name parts that are just null words, no number, or a
    // number that is "(null)".
    fd::AddressBook::shared().setPeople({
        {"", "", "", {"13800000001"}},
        {"NULL", "(null)", "null", {"13800000002"}},
        {"王", "", "五", {}},
        {"赵", "", "六", {"(null)"}},
    });
    auto book = IMContactList::readAddressBook();
    ASSERT_TRUE(book);  // an empty list, not nothing
    EXPECT_TRUE(book->contacts.empty());
    EXPECT_TRUE(book->names.empty());
    // The third argument leads and the first follows, with no space between; the "NULL" in the
    // middle is dropped as if it were empty.
    EXPECT_EQ(IMContactList::displayName("Ann", "NULL", "Lee"), "LeeAnn");
}

TEST_F(ContactListTest, RefusedOrUnavailableBookGivesNothing) {
    auto& book = fd::AddressBook::shared();
    book.setPeople({{"张", "", "三", {"13800000001"}}});
    book.setAccess(fd::AddressBookAccess::Denied);
    EXPECT_FALSE(IMContactList::readAddressBook());
    book.setAccess(fd::AddressBookAccess::Unavailable);
    EXPECT_FALSE(IMContactList::readAddressBook());
    // The last call logged is the opening itself, so an unavailable book is neither asked for
    // access nor read for people.
    EXPECT_EQ(book.calls().back(), "open");
}

TEST_F(ContactListTest, ReadWaitsOffMainForTheLaterAnswerAndReturnsOnMain) {
    auto& book = fd::AddressBook::shared();
    auto read = startLaterAnsweredRead();
    // The request is not there as soon as the read starts, so the loop runs until the book has
    // exactly one waiting. Answering earlier would find nothing to answer.
    ASSERT_TRUE(fd::RunLoop::main().runUntil([&] { return book.pendingRequestCount() == 1; }));
    // Draining the loop shows that the read really waits: with the request unanswered, done must
    // still be false.
    fd::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(read->done);
    book.answerPendingRequests();
    ASSERT_TRUE(fd::RunLoop::main().runUntil([&] { return read->done; }));
    ASSERT_TRUE(read->result);
    EXPECT_EQ(names(read->result->contacts), std::vector<std::string>{"Alice"});
    EXPECT_EQ(book.calls(), (std::vector<std::string>{"open", "requestAccess", "people"}));
}

TEST_F(ContactListTest, ResetAnswersAWaitingReadAsRefused) {
    auto& book = fd::AddressBook::shared();
    auto read = startLaterAnsweredRead();
    ASSERT_TRUE(fd::RunLoop::main().runUntil([&] { return book.pendingRequestCount() == 1; }));
    // Resetting must not strand a waiting read. The pending request is cleared at once, while the
    // callback arrives later through the main loop, hence the second wait.
    book.reset();
    EXPECT_EQ(book.pendingRequestCount(), 0u);
    ASSERT_TRUE(fd::RunLoop::main().runUntil([&] { return read->done; }));
    EXPECT_FALSE(read->result);  // the reset book lists no one
}

}  // namespace

namespace {

// Gives the reference result. transliterate rewrites the UnicodeString in place, so it works on a
// converted copy and the caller's name is unchanged.
std::string contactsWhole(const icu::Transliterator& whole, const std::string& name) {
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(name);
    whole.transliterate(text);
    std::string out;
    return text.toUTF8String(out);
}

std::string contactsKept(HanLatinForms& forms, const std::string& name) {
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(name);
    forms.transliterate(text);
    std::string out;
    return text.toUTF8String(out);
}

std::string contactsUtf8(UChar32 c) {
    std::string out;
    return icu::UnicodeString(c).toUTF8String(out);
}

}  // namespace

TEST(ContactListHanLatin, KeptFormsGiveTheWholeTransformsResult) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> whole(icu::Transliterator::createInstance("Han-Latin", UTRANS_FORWARD, status));
    ASSERT_TRUE(U_SUCCESS(status));
    HanLatinForms forms;
    // Checked before the comparison, because the equality below is meant to exercise the kept
    // forms, which rest on rules that look at single characters.
    ASSERT_TRUE(forms.keepsForms()) << "the rules are no longer read as single-character ones";
    // Readings that depend on the next character, other polyphonic surnames and words, and
    // the spacing step's cases: Latin beside Han, digits, full-width forms, compatibility
    // ideographs, punctuation.
    std::vector<std::string> names = {
        "重庆", "重 庆", "张重庆", "重要", "重复", "沈阳", "沈从文", "沈", "藏文", "西藏", "秘鲁", "秘书",
        "长城", "长大", "行长", "银行", "单于", "单", "朝阳", "曾", "曾经", "乐乐", "音乐", "解放", "仇",
        "区先生", "查理", "朴", "尉迟恭", "覃", "翟", "盖", "华", "任", "单雄信", "万俟", "欧阳娜娜",
        "张3", "3张", "a张", "张a", "Müller芳", "José张", "张，三", "张, 三", "ＡＢＣ张", "张（三）",
        "李-四", "王·五", "豈", "\xef\xa6\xa1", "张 三", "𠀀", "𪚥先生", "ā张"};
    // A sweep over unified and compatibility ideographs, alone, before Latin and before the
    // characters that the context rules look at.
    for (UChar32 c = 0x4E00; c <= 0x9FFF; c += 11) {
        // Stepping by 11 samples 1909 starting points. Each is paired with its neighbour, which
        // tests spacing between two ideographs, and then with a Latin letter.
        names.push_back(contactsUtf8(c) + contactsUtf8(c + 1));
        names.push_back(contactsUtf8(c) + "b");
    }
    // All 474 code points are tried with five endings, giving 2370 names; the empty ending is the
    // character alone.
    for (UChar32 c = 0xF900; c <= 0xFAD9; ++c)
        for (const char* next : {"", "庆", "阳", "文", "鲁"}) names.push_back(contactsUtf8(c) + next);
    for (const auto& name : names) {
        EXPECT_EQ(contactsKept(forms, name), contactsWhole(*whole, name)) << name;
        // The same name goes through the same object again, so a form remembered from the first
        // pass has to give the same answer as a fresh one.
        EXPECT_EQ(contactsKept(forms, name), contactsWhole(*whole, name)) << name << " (kept)";
    }
}
