#include "peers/http/messages/PictureStore.h"
#include "peers/http/store/KeptFiles.h"
#include "peers/http/store/PeerStore.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// One start of the kept files on the store at `path`: kinds "picture" and "voice", keys
// starting "bad" of the wrong shape.
std::unique_ptr<peer::KeptFiles> start(const std::string& path, size_t maxBytes) {
    auto files = std::make_unique<peer::KeptFiles>(std::vector<std::string>{"picture", "voice"}, maxBytes);
    files->keepIn(peer::PeerStore::open(path).store, [](const std::string& key) { return key.rfind("bad", 0) != 0; });
    return files;
}

std::string added(peer::KeptFiles& files, const std::string& kind, const std::string& key, const std::string& bytes) {
    return files.add(kind, key, bytes) ? "+ " : "- ";
}

std::string read(const peer::KeptFiles& files, const std::string& kind, const std::string& key) {
    auto bytes = files.read(kind, key);
    return (bytes ? *bytes : "(none)") + " ";
}

// What the files take, against their limit, in memory and in the store's file across starts,
// which keys they know and what each read gives: "+" and "-" an add kept and refused. One call a
// statement: the operands of one `+` expression run in no set order.
TEST(KeptFiles, KeepWithinTheirLimitAndReadBackWhatTheFileHolds) {
    struct Case {
        const char* what;
        std::function<std::string(const std::string& path)> run;
        std::string expected;
    };
    const Case cases[] = {
        {"in memory, both kinds count against one limit",
         [](const std::string&) {
             peer::KeptFiles files({"picture", "voice"}, 10);
             std::string out = added(files, "picture", "1", "123456");
             out += added(files, "voice", "2", "12345");
             out += added(files, "voice", "2", "1234");
             out += added(files, "voice", "3", "1");
             out += read(files, "voice", "2");
             return out;
         },
         "+ - + - 1234 "},
        {"what the store takes counts as it is added",
         [](const std::string& path) {
             auto files = start(path, 10);
             std::string out = added(*files, "picture", "1", "123456");
             out += added(*files, "voice", "2", "12345");
             out += added(*files, "voice", "2", "1234");
             out += read(*files, "picture", "1");
             return out;
         },
         "+ - + 123456 "},
        {"the next start counts what the file holds",
         [](const std::string& path) {
             added(*start(path, 10), "picture", "1", "123456");
             auto files = start(path, 10);
             std::string out = added(*files, "voice", "2", "12345");
             out += added(*files, "voice", "2", "1234");
             out += read(*files, "picture", "1");
             return out;
         },
         "- + 123456 "},
        {"a limit lowered below what the file holds takes nothing more",
         [](const std::string& path) {
             added(*start(path, 100), "picture", "1", std::string(20, 'p'));
             auto files = start(path, 10);
             std::string out = added(*files, "voice", "2", "1");
             out += read(*files, "picture", "1").substr(0, 3);
             return out;
         },
         "- ppp"},
        {"a key already kept keeps its first bytes, also at the next start",
         [](const std::string& path) {
             auto first = start(path, 10);
             std::string out = added(*first, "picture", "1", "first");
             out += added(*first, "picture", "1", "second");
             first.reset();
             auto files = start(path, 10);
             out += added(*files, "picture", "1", "third");
             out += read(*files, "picture", "1");
             out += read(*files, "voice", "1");
             return out;
         },
         "+ + + first (none) "},
        {"a key of the wrong shape is passed over and not counted",
         [](const std::string& path) {
             peer::PeerStore::open(path).store->write("picture", "bad", "12345678");
             auto files = start(path, 10);
             std::string out = added(*files, "picture", "1", "123456789");
             out += read(*files, "picture", "bad");
             out += std::to_string(files->keys("picture").size());
             return out;
         },
         "+ (none) 1"},
        {"files held before the store move into it, a key it holds keeping its bytes there",
         [](const std::string& path) {
             peer::PeerStore::open(path).store->write("picture", "1", "kept");
             {
                 peer::KeptFiles files({"picture", "voice"}, 10);
                 files.add("picture", "1", "held");
                 files.add("voice", "2", "voice");
                 files.keepIn(peer::PeerStore::open(path).store, [](const std::string&) { return true; });
             }
             auto files = start(path, 10);
             std::string out = read(*files, "picture", "1");
             out += read(*files, "voice", "2");
             out += added(*files, "voice", "3", "12");
             out += added(*files, "voice", "3", "1");
             return out;
         },
         "kept voice - + "},
        {"a kind not given is refused",
         [](const std::string& path) {
             auto files = start(path, 10);
             std::string out = added(*files, "other", "1", "1");
             out += read(*files, "other", "1");
             return out;
         },
         "- (none) "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestFolder folder("kept-files");
        EXPECT_EQ(c.run((folder.path() / "peers.sqlite").string()), c.expected);
    }
}

// An account's share counts the uploads the file takes, those of this start as those of the
// last; another account's share is its own.
TEST(PictureStore, AnAccountsShareCountsWhatTheFileTakes) {
    TestFolder folder("kept-pictures-limit");
    const std::string path = (folder.path() / "peers.sqlite").string();
    auto keep = [&](peer::PictureStore& pictures, const std::string& bytes, uint64_t account = 7) {
        return pictures.keep("/userauth/pp/", bytes, account).has_value();
    };
    {
        peer::PictureStore pictures(100, 10);
        pictures.keepIn(peer::PeerStore::open(path).store);
        EXPECT_TRUE(keep(pictures, "12345"));
        EXPECT_FALSE(keep(pictures, "123456"));
        EXPECT_TRUE(keep(pictures, "123"));
    }
    peer::PictureStore pictures(100, 10);
    pictures.keepIn(peer::PeerStore::open(path).store);
    EXPECT_FALSE(keep(pictures, "123"));
    EXPECT_TRUE(keep(pictures, "12"));
    EXPECT_TRUE(keep(pictures, "1234567890", 8));
    EXPECT_EQ(pictures.count(), 4u);
    EXPECT_EQ(pictures.bytesOf(7), 10u);
    EXPECT_EQ(pictures.bytes(), 0u) << "the pool's";
    // What an account uploaded before the store was given counts once.
    peer::PictureStore early(100, 10);
    EXPECT_TRUE(early.keep("/userauth/pp/", "1234", 9));
    early.keepIn(peer::PeerStore::open(path).store);
    EXPECT_EQ(early.bytesOf(9), 4u);
    EXPECT_EQ(early.bytesOf(7), 10u);
}

// A full pool lets a new picture in by letting go of its oldest pictures, whatever names them:
// an earlier start's first, then this start's in the order they came, never more than needed
// and never an account's; a picture too big for the pool is refused, letting nothing go.
TEST(PictureStore, AFullPoolLetsGoOfItsOldestPicturesWhateverNamesThem) {
    TestFolder folder("kept-pictures-full");
    const std::string path = (folder.path() / "peers.sqlite").string();
    std::string earlier, owned;
    {
        peer::PictureStore pictures(12);
        pictures.keepIn(peer::PeerStore::open(path).store);
        earlier = pictures.keep("/userauth/pp/", "aaaa").value_or("");
        owned = pictures.keep("/userauth/pp/", "oooo", 5).value_or("");
        ASSERT_FALSE(earlier.empty() || owned.empty());
    }
    peer::PictureStore pictures(12);
    auto store = peer::PeerStore::open(path).store;
    pictures.keepIn(store);
    auto shown = [&](const std::string& name) { return pictures.picture("/userauth/pp/" + name).value_or("(gone)"); };
    const auto photo = pictures.keep("/userauth/pp/", "bbbb");
    const auto other = pictures.keep("/userauth/pp/", "cccc");
    ASSERT_TRUE(photo && other);
    // A company record names the earlier picture and the photo; the pool is full.
    store->write("company", "1", R"({"urls":"http://127.0.0.1/userauth/pp/)" + earlier + "|门面|" + *photo + R"(|门面|"})");
    const auto next = pictures.keep("/userauth/pp/", "dddd");
    ASSERT_TRUE(next);
    EXPECT_EQ(shown(earlier), "(gone)");
    EXPECT_EQ(shown(*photo), "bbbb");
    EXPECT_EQ(shown(*other), "cccc");
    EXPECT_EQ(shown(*next), "dddd");
    EXPECT_EQ(shown(owned), "oooo");
    const auto last = pictures.keep("/userauth/pp/", "eeee");
    ASSERT_TRUE(last);
    EXPECT_EQ(shown(*photo), "(gone)");
    EXPECT_EQ(shown(*other), "cccc");
    EXPECT_EQ(pictures.count(), 4u);
    EXPECT_EQ(pictures.bytes(), 12u);
    EXPECT_EQ(pictures.bytesOf(5), 4u);
    EXPECT_FALSE(store->read("picture", "/userauth/pp/" + *photo));
    EXPECT_FALSE(pictures.keep("/userauth/pp/", std::string(13, 'g')));
    EXPECT_EQ(pictures.count(), 4u);
    EXPECT_EQ(shown(owned), "oooo");
}

}  // namespace
