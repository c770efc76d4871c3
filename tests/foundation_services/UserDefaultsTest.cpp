/*
 * Checks the shared UserDefaults store against the JSON file it keeps in the preferences folder.
 * The tests build a TempHome before they touch the store, which moves it to an empty folder, then
 * change values through the setters and call reload() so that the answers have to come from disk.
 * Some also parse the file or list the folder, to see what was written and that nothing else stays
 * beside it. Others block the folder with a plain file, write from several threads, or end a child
 * process in the middle of a journal record. The store is one object for the whole process, so its
 * state carries over until the next reload().
 */
#include "foundation/UserDefaults.h"
#include "foundation/Value.h"

#include "foundation/AppFolders.h"
#include "TempHome.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using fd::UserDefaults;
using fd::Value;

namespace {

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string,
// which parseJson() then refuses, so a missing file shows up as a failed assertion in the tests
// that parse it.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Directory order is unspecified, so the callers compare with a single expected name or check the
// count. The iterator throws if the folder does not exist.
std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    return names;
}

// The underscore keeps pairs apart whatever the numbers: thread 1 with index 11 gives "k1_11",
// thread 11 with index 1 gives "k11_1".
std::string keyOf(int thread, int index) {
    std::string key = "k";
    key += std::to_string(thread);
    key += '_';
    key += std::to_string(index);
    return key;
}

}  // namespace

TEST(UserDefaultsTest, ValuesSurviveARestart) {
    TempHome home;
    UserDefaults& defaults = UserDefaults::standard();
    defaults.setString("zp-appUUID", "0F1E2D3C-0000-4000-8000-00000000ABCD");
    // This is 2^53 + 1. A store that passed integers through a double would give back
    // 9007199254740992 and fail the check after the reload.
    defaults.setInteger("count", 9007199254740993);  // not representable as a double
    defaults.setDouble("ratio", 0.5);
    defaults.setBool("ShowSeePictureChat", true);
    defaults.setObject("MarkDic", Value{{"IsRemindMark", "1"}, {"IsSystemMark", "0"}});
    defaults.setObject("JobSearchHistoryList", Value::array({"java", "销售"}));
    EXPECT_TRUE(defaults.synchronize());

    // A restart: everything in memory is dropped and the file read again.
    defaults.reload();
    EXPECT_EQ(defaults.stringForKey("zp-appUUID"), "0F1E2D3C-0000-4000-8000-00000000ABCD");
    EXPECT_EQ(defaults.integerForKey("count"), 9007199254740993);
    EXPECT_EQ(defaults.doubleForKey("ratio"), 0.5);
    EXPECT_TRUE(defaults.boolForKey("ShowSeePictureChat"));
    EXPECT_EQ(defaults.objectForKey("ShowSeePictureChat"), Value(true));  // still a boolean, not 1
    EXPECT_EQ(defaults.dictionaryForKey("MarkDic"), (Value{{"IsRemindMark", "1"}, {"IsSystemMark", "0"}}));
    EXPECT_EQ(defaults.arrayForKey("JobSearchHistoryList"), Value::array({"java", "销售"}));

    // The file is plain JSON in the preferences folder, keys in the order first set.
    std::string path = defaults.filePath();
    EXPECT_EQ(fs::path(path).parent_path().string(), fd::AppFolders::shared().preferences());
    auto onDisk = fd::parseJson(readFile(path));
    ASSERT_TRUE(onDisk);
    // begin() is the first key set because Value keeps insertion order; a sorted map would start
    // with "JobSearchHistoryList".
    EXPECT_EQ(onDisk->begin().key(), "zp-appUUID");
}

TEST(UserDefaultsTest, ChangesReachTheFileAtOnceWithNoTempFileLeft) {
    TempHome home;
    UserDefaults& defaults = UserDefaults::standard();
    defaults.setString("a", "1");
    defaults.setString("b", "2");
    defaults.removeObjectForKey("a");
    defaults.setObject("b", Value());  // null removes too
    defaults.setString("c", "3");

    // Neither synchronize() nor reload() is called before this read, so the setters themselves
    // must have written the file.
    auto onDisk = fd::parseJson(readFile(defaults.filePath()));
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(*onDisk, (Value{{"c", "3"}}));
    EXPECT_EQ(filesIn(fd::AppFolders::shared().preferences()), std::vector<std::string>{UserDefaults::kFileName});
}

TEST(UserDefaultsTest, UnreadableFileReadsAsEmptyAndIsReplacedOnWrite) {
    // The third to fifth texts are valid JSON whose root is not an object, and they count as
    // unreadable too. The explicit length of 10 in the last one keeps its leading zero byte, which
    // would otherwise end the string at once: two bytes, then the eight of "{garbage".
    const std::string contents[] = {"", "{", "[1,2,3]", "\"text\"", "null", std::string("\x00\xff{garbage", 10)};
    for (const std::string& content : contents) {
        TempHome home;
        std::string path = (fs::path(fd::AppFolders::shared().preferences()) / UserDefaults::kFileName).string();
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before reload() opens it.
        std::ofstream(path, std::ios::binary) << content;
        UserDefaults& defaults = UserDefaults::standard();
        // TempHome has already reloaded the store while the folder was empty; without a second
        // reload the planted content would not be looked at.
        defaults.reload();
        EXPECT_EQ(defaults.dictionaryRepresentation(), Value::object()) << content;
        EXPECT_FALSE(defaults.objectForKey("anything"));

        // Reading back after a write shows that the bad content was replaced: a record merely
        // added behind it would leave the file unreadable and "k" absent.
        defaults.setString("k", "v");
        defaults.reload();
        EXPECT_EQ(defaults.stringForKey("k"), "v") << content;
    }
}

TEST(UserDefaultsTest, TypedGettersOnEveryKind) {
    TempHome home;
    UserDefaults& defaults = UserDefaults::standard();
    defaults.setObject("text", "hello");
    defaults.setObject("numText", " 42abc");
    defaults.setObject("realText", "-2.5");
    defaults.setObject("yesText", "YES");
    defaults.setObject("noText", "no");
    defaults.setObject("zeroLead", "007");
    defaults.setObject("int", 12);
    defaults.setObject("real", 3.75);
    defaults.setObject("true", true);
    defaults.setObject("false", false);
    defaults.setObject("dict", Value{{"x", 1}});
    defaults.setObject("list", Value::array({1, 2}));

    struct Case {
        const char* key;
        std::string asString;
        int64_t asInteger;
        double asDouble;
        bool asBool;
        bool isDict;
        bool isList;
    };
    // Text gives its leading number, so " 42abc" reads as 42 and "hello" as 0, and fractions are
    // cut toward zero: "-2.5" gives -2, 3.75 gives 3. As a boolean, "YES" is true and so is text
    // that starts with a nonzero number, such as "007". Numbers can be read as strings, but
    // booleans, dictionaries and lists give an empty one. An absent key gives "", 0 and false.
    const Case cases[] = {
        {"text", "hello", 0, 0, false, false, false},
        {"numText", " 42abc", 42, 42, true, false, false},
        {"realText", "-2.5", -2, -2.5, true, false, false},
        {"yesText", "YES", 0, 0, true, false, false},
        {"noText", "no", 0, 0, false, false, false},
        {"zeroLead", "007", 7, 7, true, false, false},
        {"int", "12", 12, 12, true, false, false},
        {"real", "3.75", 3, 3.75, true, false, false},
        {"true", "", 1, 1, true, false, false},
        {"false", "", 0, 0, false, false, false},
        {"dict", "", 0, 0, false, true, false},
        {"list", "", 0, 0, false, false, true},
        {"absent", "", 0, 0, false, false, false},
    };
    for (const Case& c : cases) {
        // The cases share the same assertion lines, so the key is added to the failure message to
        // tell which row broke.
        SCOPED_TRACE(c.key);
        EXPECT_EQ(defaults.stringForKey(c.key), c.asString);
        EXPECT_EQ(defaults.integerForKey(c.key), c.asInteger);
        EXPECT_DOUBLE_EQ(defaults.doubleForKey(c.key), c.asDouble);
        EXPECT_EQ(defaults.boolForKey(c.key), c.asBool);
        EXPECT_EQ(defaults.dictionaryForKey(c.key).has_value(), c.isDict);
        EXPECT_EQ(defaults.arrayForKey(c.key).has_value(), c.isList);
    }
    // The untyped getter can tell an absent key from a stored 0, false or empty text, which look
    // the same through the typed getters.
    EXPECT_FALSE(defaults.objectForKey("absent"));
}

TEST(UserDefaultsTest, RegisteredDefaultsAnswerButAreNotStored) {
    TempHome home;
    UserDefaults& defaults = UserDefaults::standard();
    // Registered values are a fallback behind the stored ones: "volume" reads 7 while it is set
    // and goes back to 5 once it is removed.
    defaults.registerDefaults(Value{{"volume", 5}, {"name", "x"}});
    defaults.setInteger("volume", 7);
    EXPECT_EQ(defaults.integerForKey("volume"), 7);
    EXPECT_EQ(defaults.stringForKey("name"), "x");
    defaults.removeObjectForKey("volume");
    EXPECT_EQ(defaults.integerForKey("volume"), 5);

    // "volume" was set and removed again, so an empty object is left; neither the registered 5 nor
    // "name" may appear in the file.
    auto onDisk = fd::parseJson(readFile(defaults.filePath()));
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(*onDisk, Value::object());
}

TEST(UserDefaultsTest, AFailedWriteIsReportedAndRetried) {
    TempHome home;
    UserDefaults& defaults = UserDefaults::standard();
    defaults.setString("first", "1");

    // Put a plain file where the preferences folder should be.
    fs::path folder = fs::path(defaults.filePath()).parent_path();
    // With a regular file at the folder's path nothing can be created beneath it, even for root,
    // whom permission bits would not stop.
    fs::remove_all(folder);
    std::ofstream(folder) << "in the way";
    defaults.setString("second", "2");
    EXPECT_EQ(defaults.stringForKey("second"), "2");  // kept in memory
    EXPECT_FALSE(defaults.synchronize());

    fs::remove(folder);
    // The retry has to recreate the folder and write the whole content. "first" was on disk
    // before, but its file went with the deleted folder, so it can come back only from memory.
    EXPECT_TRUE(defaults.synchronize());
    defaults.reload();
    EXPECT_EQ(defaults.stringForKey("first"), "1");
    EXPECT_EQ(defaults.stringForKey("second"), "2");
}

TEST(UserDefaultsTest, ReloadFollowsANewHome) {
    TempHome first;
    UserDefaults::standard().setString("who", "first");
    {
        TempHome second;
        // Building the second TempHome reloaded the store from an empty folder, so the value set
        // under the first home is out of sight but still on disk.
        EXPECT_FALSE(UserDefaults::standard().objectForKey("who"));
        UserDefaults::standard().setString("who", "second");
    }
    // TempHome's destructor does not put the previous home back, so the folders still point at the
    // deleted inner directory. The outer home is set again by hand, followed by the reload that
    // makes the store read it.
    fd::AppFolders::shared().setHome(first.path());
    UserDefaults::standard().reload();
    EXPECT_EQ(UserDefaults::standard().stringForKey("who"), "first");
}

TEST(UserDefaultsTest, ConcurrentWritersLoseNothing) {
    TempHome home;
    UserDefaults& defaults = UserDefaults::standard();
    // Four threads with 15 keys make 60 distinct keys. The value t * 100 + i differs for each
    // pair, so mixed-up values show as well as lost ones: thread 3 with index 14 stores 314.
    constexpr int kThreads = 4;
    constexpr int kKeys = 15;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&defaults, t] {
            for (int i = 0; i < kKeys; ++i) {
                std::string key = keyOf(t, i);
                defaults.setInteger(key, t * 100 + i);
                // The thread reads its own key while the others are still writing, so a change
                // must be visible to its writer as soon as the setter returns.
                EXPECT_EQ(defaults.integerForKey(key), t * 100 + i);
            }
        });
    }
    for (auto& thread : threads) thread.join();
    // Reloading after the joins makes the checks below look at what reached the file, not at what
    // memory still holds.
    defaults.reload();
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kKeys; ++i)
            EXPECT_EQ(defaults.integerForKey(keyOf(t, i)), t * 100 + i);
    EXPECT_EQ(filesIn(fd::AppFolders::shared().preferences()).size(), 1u);
}

// moveToFront() puts a value at the head of a stored array, takes out an equal one further back,
// and starts an array where there is none. The change goes to a journal beside the main file,
// which stays as it was until the next load replays the journal into it.
TEST(UserDefaultsTest, MovesToTheFrontWriteOnlyTheChangeAndSurviveACrash) {
    TempHome home;
    UserDefaults& defaults = UserDefaults::standard();
    defaults.setObject("history", Value::array({"java", "销售"}));
    defaults.setString("other", "x");
    ASSERT_TRUE(defaults.synchronize());
    const std::string before = readFile(defaults.filePath());
    const std::string journal = defaults.filePath() + ".journal";

    // The child gets a copy of the store's memory but shares the directory with the parent. Its
    // moves can therefore reach the parent through the disk alone, as they would after a real
    // restart.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child reports through its exit status and leaves with _exit(), which skips destructors.
    // A normal return would run TempHome's destructor there and delete the directory the parent
    // still has to read.
    if (child == 0) {
        // The history goes from java, 销售 to 人事, java, 销售 and then to java, 人事, 销售; "fresh" does
        // not exist yet and becomes a list holding 1.
        bool ok = defaults.moveToFront("history", "人事") && defaults.moveToFront("history", "java") &&
                  defaults.moveToFront("fresh", 1) && defaults.synchronize();
        // The program dies in the middle of a further record, before any flush or clean-up.
        std::ofstream(journal, std::ios::app) << R"({"front":"history","val)";
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Exit status 0 means that the three moves and synchronize() returned true in the child; a
    // crash there fails the WIFEXITED part.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Only the changes were written, beside the file.
    EXPECT_EQ(readFile(defaults.filePath()), before);
    EXPECT_LT(readFile(journal).size(), 200u);

    defaults.reload();
    // The complete records are replayed in the order they were written and the cut-off last one is
    // dropped. "java" appears once, since moving it does not add a second copy.
    EXPECT_EQ(defaults.arrayForKey("history"), Value::array({"java", "人事", "销售"}));
    EXPECT_EQ(defaults.arrayForKey("fresh"), Value::array({1}));
    EXPECT_EQ(defaults.stringForKey("other"), "x");
    // Loading folded the journal into the file.
    EXPECT_EQ(filesIn(fd::AppFolders::shared().preferences()), std::vector<std::string>{UserDefaults::kFileName});
    EXPECT_EQ(fd::parseJson(readFile(defaults.filePath()))->at("history"), Value::array({"java", "人事", "销售"}));

    // A whole value set or removed after moves wins over them, also after a restart.
    EXPECT_TRUE(defaults.moveToFront("history", "a"));
    // The move recorded just before must not be replayed on top of this value, or the reload would
    // give a, z instead of z. In the same way a stale record for "fresh" would bring the removed
    // key back as a list.
    defaults.setObject("history", Value::array({"z"}));
    EXPECT_TRUE(defaults.moveToFront("fresh", 2));
    defaults.removeObjectForKey("fresh");
    EXPECT_TRUE(defaults.moveToFront("other", "y"));  // not an array: starts one
    defaults.reload();
    EXPECT_EQ(defaults.arrayForKey("history"), Value::array({"z"}));
    EXPECT_FALSE(defaults.objectForKey("fresh"));
    EXPECT_EQ(defaults.arrayForKey("other"), Value::array({"y"}));
}

TEST(UserDefaultsTest, AMoveThatCannotBeWrittenIsKeptAndRetried) {
    TempHome home;
    UserDefaults& defaults = UserDefaults::standard();
    defaults.setObject("history", Value::array({"java"}));
    fs::path folder = fs::path(defaults.filePath()).parent_path();
    fs::remove_all(folder);
    std::ofstream(folder) << "in the way";
    // The result tells whether the change was written, not whether it was made: the array in
    // memory has the new order even though this returns false.
    EXPECT_FALSE(defaults.moveToFront("history", "销售"));
    EXPECT_EQ(defaults.arrayForKey("history"), Value::array({"销售", "java"}));
    EXPECT_FALSE(defaults.synchronize());

    fs::remove(folder);
    EXPECT_TRUE(defaults.synchronize());
    defaults.reload();
    // The file was deleted along with its folder, so both entries must have been written again; a
    // retry of the move alone would have left just 销售.
    EXPECT_EQ(defaults.arrayForKey("history"), Value::array({"销售", "java"}));
}

TEST(UserDefaultsTest, SettingTheStoredValueAgainWritesNothing) {
    TempHome home;
    UserDefaults& defaults = UserDefaults::standard();
    // The inode number identifies the file itself, not its content. 0 stands for a failed stat(),
    // which is why the first result is checked against 0 before it is compared.
    auto fileId = [&defaults] {
        struct stat info {};
        return ::stat(defaults.filePath().c_str(), &info) == 0 ? info.st_ino : 0;
    };
    defaults.setObject("MarkDic", Value{{"IsSystemMark", "1"}});
    const auto written = fileId();
    ASSERT_NE(written, 0u);
    defaults.setObject("MarkDic", Value{{"IsSystemMark", "1"}});
    EXPECT_EQ(fileId(), written);  // each write renames a new file over the old one
    defaults.setObject("MarkDic", Value{{"IsSystemMark", "0"}});
    // The replacement is created while the old file still exists, so the two cannot share an inode
    // number.
    EXPECT_NE(fileId(), written);
    defaults.reload();
    EXPECT_EQ(defaults.dictionaryForKey("MarkDic"), (Value{{"IsSystemMark", "0"}}));
}
