/*
 * Checks that Bundle reads its info and string table, falls back when they are absent or
 * malformed, and finds resource files without leaving the resources folder. One test reads the
 * project's own resources; the fixture tests write files into a temporary folder and then point
 * the shared bundle at it. The string table is also compared with what the general JSON parser
 * reads from the same bytes.
 */
#include "foundation/Bundle.h"
#include "foundation/Value.h"

#include "TempHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

namespace fs = std::filesystem;
using fd::Bundle;

namespace {

// Parent folders are created first, so callers can name nested paths directly. Binary mode keeps
// the bytes exactly as given, which the malformed-text cases need. The temporary stream closes at
// the end of its statement, so the content is on disk before the bundle looks for it.
void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A resources folder of its own for each test; the project's folder is restored afterwards.
class BundleTest : public ::testing::Test {
protected:
    // This creates the folder but does not select it. A test writes its files and then calls
    // use(), and calls use() again after rewriting one so that the bundle is pointed at the new
    // content.
    void SetUp() override {
        root_ = fs::path(home_.path()) / "resources";
        fs::create_directories(root_);
    }
    void TearDown() override { Bundle::main().setResourcesPath(""); }
    void use() { Bundle::main().setResourcesPath(root_.string()); }

    TempHome home_;
    fs::path root_;
};

}  // namespace

TEST(BundleProjectTest, ShipsVersionAndIdentifier) {
    Bundle::main().setResourcesPath("");
    Bundle& bundle = Bundle::main();
    EXPECT_EQ(bundle.version(), "1.0");
    EXPECT_EQ(bundle.shortVersionString(), "1.0");
    EXPECT_EQ(bundle.identifier(), "com.tessel.recruit");
    EXPECT_TRUE(bundle.info().is_object());
    EXPECT_FALSE(bundle.pathForResource("Info", "json").empty());

    // The string table parses and holds only texts (a broken file would silently give defaults).
    std::ifstream in(bundle.pathForResource("strings", "json"));
    // The extra parentheses around the first iterator stop the compiler from reading this line as
    // a function declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto table = fd::parseJson(text);
    ASSERT_TRUE(table && table->is_object());
    EXPECT_FALSE(table->empty());
    for (const auto& [key, value] : table->items()) EXPECT_TRUE(value.is_string()) << key;
    EXPECT_EQ(bundle.localizedString("Cancel", "x"), "取消");

    // Each key once: the parser keeps one of two entries silently. The table is flat, a key a line.
    std::map<std::string, int> seen;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // A key is the first quoted text on a line, provided nothing but spaces comes before it
        // and a colon is the next non-space after it. For a line holding two spaces and then
        // "Cancel": the quotes are at 2 and 9, both searches after the closing quote give 10, and
        // substr(3, 6) yields Cancel.
        const size_t open = line.find('"');
        const size_t close = open == std::string::npos ? open : line.find('"', open + 1);
        if (close != std::string::npos && line.find_first_not_of(' ') == open &&
            line.find_first_not_of(' ', close + 1) == line.find(':', close + 1))
            ++seen[line.substr(open + 1, close - open - 1)];
    }
    // Equal sizes show that the line scan found as many distinct keys as the parser did. Without
    // this, a key laid out in another way could escape the duplicate check below.
    EXPECT_EQ(seen.size(), table->size());
    for (const auto& [key, count] : seen) EXPECT_EQ(count, 1) << key;
}

TEST_F(BundleTest, ReadsInfoAndStringTableWithFallbacks) {
    writeFile(root_ / "Info.json", R"({"CFBundleVersion":"7.2.1","CFBundleShortVersionString":"7.2",
        "CFBundleIdentifier":"com.example.x","CFBundleName":"X","Numeric":3})");
    writeFile(root_ / "strings.json", R"({"No_conn":"网络连接失败","Number":5})");
    use();
    Bundle& bundle = Bundle::main();
    EXPECT_EQ(bundle.version(), "7.2.1");
    EXPECT_EQ(bundle.shortVersionString(), "7.2");
    EXPECT_EQ(bundle.identifier(), "com.example.x");
    EXPECT_EQ(bundle.displayName(), "X");
    EXPECT_EQ(bundle.infoString("Numeric"), "");  // not text
    // The number is still there in the info object; infoString gives an empty text for it because
    // it is not a string.
    EXPECT_EQ(bundle.info()["Numeric"], 3);

    EXPECT_EQ(bundle.localizedString("No_conn", "fallback"), "网络连接失败");
    EXPECT_EQ(bundle.localizedString("missing", "fallback"), "fallback");
    EXPECT_EQ(bundle.localizedString("missing", ""), "");
    EXPECT_EQ(bundle.localizedString("Number", "d"), "d");  // only text entries count
    // With no default argument, a missing key comes back as its own text.
    EXPECT_EQ(bundle.localizedString("missing"), "missing");
}

TEST_F(BundleTest, MissingOrMalformedFilesReadAsEmpty) {
    writeFile(root_ / "Info.json", "{ not json");
    use();
    Bundle& bundle = Bundle::main();
    // Malformed JSON must read as an empty object, not as null, so that later lookups by key still
    // work.
    EXPECT_EQ(bundle.info(), fd::Value::object());
    EXPECT_EQ(bundle.version(), "");
    EXPECT_EQ(bundle.localizedString("k", "d"), "d");

    // This file is valid JSON, but its top value is an array, so it must also read as an empty
    // object.
    writeFile(root_ / "Info.json", R"(["an","array"])");
    use();
    EXPECT_EQ(bundle.info(), fd::Value::object());
}

TEST_F(BundleTest, FindsResourcesByNameAndType) {
    writeFile(root_ / "msg.mp3", "a");
    writeFile(root_ / "images" / "im_male_icon.png", "b");
    writeFile(root_ / "images" / "deep" / "VivaDed.sqlite", "c");
    writeFile(root_ / "README", "d");
    // The file really exists one level above the resources folder, so the "../secret" rows fail
    // because the path leaves the folder, not because there is nothing to find.
    writeFile(fs::path(home_.path()) / "secret.txt", "outside");
    use();
    Bundle& bundle = Bundle::main();

    struct Case {
        const char* name;
        const char* type;
        fs::path expected;  // empty: not found
    };
    // The type may be given with or without its dot, or be part of the name. A bare name is also
    // found in subfolders: VivaDed lies two levels down. A name with a folder in it is taken
    // relative to the resources folder.
    const Case cases[] = {
        {"msg", "mp3", root_ / "msg.mp3"},
        {"msg", ".mp3", root_ / "msg.mp3"},
        {"msg.mp3", "", root_ / "msg.mp3"},
        {"im_male_icon", "png", root_ / "images" / "im_male_icon.png"},
        {"VivaDed", "sqlite", root_ / "images" / "deep" / "VivaDed.sqlite"},
        {"images/im_male_icon", "png", root_ / "images" / "im_male_icon.png"},
        {"README", "", root_ / "README"},
        {"msg", "wav", ""},
        {"", "", ""},
        {"images", "", ""},  // a folder is not a resource
        {"../secret", "txt", ""},
        {"images/../../secret", "txt", ""},
        {"/etc/passwd", "", ""},
    };
    for (const Case& c : cases) {
        std::string expected = c.expected.empty() ? "" : c.expected.string();
        EXPECT_EQ(bundle.pathForResource(c.name, c.type), expected) << c.name << "." << c.type;
    }
}

// The string table keeps the texts of a file's top object: whatever the file holds, the texts found
// are the ones the JSON parser reads there.
TEST_F(BundleTest, TheStringTableGivesTheTextsTheJsonParserReads) {
    // Most rows are raw strings, so their backslashes reach the JSON parser untouched. The rows
    // with control or non-UTF-8 bytes use ordinary literals so that C++ produces the bytes. The
    // control-character row is split in two because "\x01b" would be read as one longer hex
    // escape.
    const std::string cases[] = {
        R"({"a":"一","b":"two"})",
        " \r\n\t{ \"a\" : \"x\" ,\n \"b\":\"\" }\n",
        R"({})",
        R"({"esc":"q\"b\\s\/n\nt\tr\rb\bf\f","u":"\u4e2d\u00e9A","pair":"\ud83d\ude00"})",
        R"({"a":"first","a":"second"})",               // the last of two entries
        R"({"a":"text","n":5,"o":{"x":"y"},"z":null})",  // only texts count
        R"({"a":"text","a":5})",
        R"({"lone":"\ud83d","b":"x"})",  // a lone surrogate: malformed
        R"({"low":"\ude00"})",
        R"({"bad":"\x"})",
        R"({"hex":"\u12G4"})",
        "{\"ctl\":\"a\x01" "b\"}",     // a raw control character
        "{\"bad\":\"\xff\"}",          // not UTF-8
        "{\"over\":\"\xc0\xaf\"}",     // an overlong form
        "\xef\xbb\xbf{\"bom\":\"x\"}",  // a byte-order mark
        R"({"a":"x",})",
        R"({"a":"x"} trailing)",
        R"({"a" "x"})",
        R"({"a":"x")",
        R"(["a"])",
        R"({"a":"unterminated)",
        "",
    };
    for (const std::string& text : cases) {
        writeFile(root_ / "strings.json", text);
        use();
        std::optional<fd::Value> parsed = fd::parseJson(text);
        // The expected texts come from parseJson itself, not from a handwritten list. When parsing
        // fails or the top value is no object, the map stays empty and each key must give the
        // fallback. In the row where "a" is first "text" and then 5, the later number wins, so "a"
        // is expected to be missing.
        std::map<std::string, std::string> expected;
        if (parsed && parsed->is_object())
            for (const auto& [key, value] : parsed->items())
                if (value.is_string()) expected[key] = value.get<std::string>();
        for (const char* key : {"a", "b", "esc", "u", "pair", "n", "o", "z", "lone", "low", "bad", "hex", "ctl", "over", "bom"}) {
            auto found = expected.find(key);
            EXPECT_EQ(Bundle::main().localizedString(key, "<none>"), found == expected.end() ? "<none>" : found->second)
                << "key " << key << " in " << text;
        }
    }
}
