// Every picture the app's code names is a resource: a name given to an image loading call (the
// payment screens' bundle lookup among them), a name with a picture's extension, and a name in a
// table of pictures. Read from the source files.

#include "ui/Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Names the code gives that are no resource on purpose, and why (reviewed).
const std::map<std::string, std::string> kNotResources = {
    {"blueArrow.png", "the refresh footer is handed an arrow name and draws its own drop icons instead"},
};

// The calls that load a picture of the resources by the name they are given, and the folder of
// the resources each name lies in (the payment screens' bundle: PayQvTools::kBundleName).
const std::map<std::string, std::string> kLoadingCalls = {
    {"named", ""},
    {"vertorImageWithNameWithTopWithLeftWithBottomWithRight", ""},
    {"getImageFromBundle", "PayQv.bundle/"},
};

struct Token {
    enum Kind { Literal, Word, Mark } kind;
    std::string text;
    int line;
};

// Words, string literals (their text) and single punctuation marks, comments left out.
std::vector<Token> tokens(const std::string& s) {
    std::vector<Token> out;
    int line = 1;
    for (size_t i = 0; i < s.size();) {
        const char c = s[i];
        if (c == '\n') ++line;
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (s.compare(i, 2, "//") == 0) {
            i = s.find('\n', i);
            if (i == std::string::npos) break;
        } else if (s.compare(i, 2, "/*") == 0) {
            const size_t end = s.find("*/", i + 2);
            const size_t stop = end == std::string::npos ? s.size() : end;
            line += int(std::count(s.begin() + long(i), s.begin() + long(stop), '\n'));
            i = end == std::string::npos ? s.size() : end + 2;
        } else if (c == '"' || c == '\'') {
            std::string text;
            size_t j = i + 1;
            for (; j < s.size() && s[j] != c; ++j) {
                if (s[j] == '\\' && j + 1 < s.size()) text += s[j++];
                text += s[j];
            }
            if (c == '"') out.push_back({Token::Literal, text, line});
            i = j + 1;
        } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
            size_t j = i;
            while (j < s.size() && (std::isalnum(static_cast<unsigned char>(s[j])) || s[j] == '_')) ++j;
            out.push_back({Token::Word, s.substr(i, j - i), line});
            i = j;
        } else {
            out.push_back({Token::Mark, std::string(1, c), line});
            ++i;
        }
    }
    return out;
}

bool isMark(const std::vector<Token>& t, long i, const char* mark) {
    return i >= 0 && size_t(i) < t.size() && t[size_t(i)].kind == Token::Mark && t[size_t(i)].text == mark;
}

// A literal that is a whole name: not a part joined with "+", not a value compared with "==" or "!=".
bool wholeName(const std::vector<Token>& t, size_t i) {
    const long at = long(i);
    const bool comparedAfter = isMark(t, at - 1, "=") && (isMark(t, at - 2, "=") || isMark(t, at - 2, "!"));
    const bool comparedBefore = (isMark(t, at + 1, "=") || isMark(t, at + 1, "!")) && isMark(t, at + 2, "=");
    return !t[i].text.empty() && !isMark(t, at - 1, "+") && !isMark(t, at + 1, "+") && !comparedAfter &&
           !comparedBefore;
}

bool nameShaped(const std::string& s) {
    if (s.empty() || !std::isalnum(static_cast<unsigned char>(s[0]))) return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || std::string("_@.-/+").find(c) != std::string::npos;
    });
}

bool hasPictureExtension(const std::string& s) {
    auto ends = [&](const char* e) { return s.size() > 4 && s.compare(s.size() - 4, 4, e) == 0; };
    return ends(".png") || ends(".jpg");
}

bool isResource(const std::string& name) {
    auto image = ui::Image::named(name);
    return image && !image->isPlaceholder();
}

struct Named {
    std::map<std::string, std::string> where;  // name -> the first file and line naming it
    void add(const std::string& name, const fs::path& file, int line) {
        where.emplace(name, file.filename().string() + ":" + std::to_string(line));
    }
};

// The literals given directly to a loading call, with the line of each; the folders of the calls
// given a value instead.
void namesInCalls(const std::vector<Token>& t, const fs::path& file, Named& named, std::set<std::string>& byValue) {
    for (size_t i = 0; i + 1 < t.size(); ++i) {
        if (t[i].kind != Token::Word || !kLoadingCalls.count(t[i].text) || !isMark(t, long(i + 1), "(")) continue;
        if (t[i].text == "named" && !(isMark(t, long(i) - 1, ":") && i >= 3 && t[i - 3].text == "Image")) continue;
        const std::string& folder = kLoadingCalls.at(t[i].text);
        int depth = 0;
        bool literalFirst = i + 2 < t.size() && t[i + 2].kind == Token::Literal;
        if (!literalFirst) byValue.insert(folder);
        for (size_t j = i + 1; j < t.size(); ++j) {
            if (isMark(t, long(j), "(")) ++depth;
            else if (isMark(t, long(j), ")") && --depth == 0) break;
            else if (depth == 1 && t[j].kind == Token::Literal && wholeName(t, j))
                named.add(folder + t[j].text, file, t[j].line);
        }
    }
}

// Tables of a file that loads pictures by a value: the innermost braces holding literals, split
// into fields at their commas. Among the rows of one table (in the same braces) and of one width, a
// column with a literal that names a resource is a column of pictures, and so is a lone row with
// one: each of their names is taken.
void namesInTables(const std::vector<Token>& t, const fs::path& file, const std::string& folder, Named& named) {
    using Field = std::vector<size_t>;  // token indexes
    // Rows of one table (the same braces around them) and of one width.
    std::map<std::pair<size_t, size_t>, std::vector<std::vector<Field>>> tables;
    std::vector<size_t> open;
    std::vector<bool> nested;
    for (size_t i = 0; i < t.size(); ++i) {
        if (isMark(t, long(i), "{")) {
            if (!nested.empty()) nested.back() = true;
            open.push_back(i);
            nested.push_back(false);
        } else if (isMark(t, long(i), "}") && !open.empty()) {
            const size_t from = open.back();
            const bool inner = !nested.back();
            open.pop_back();
            nested.pop_back();
            if (!inner) continue;
            std::vector<Field> row(1);
            int depth = 0;
            for (size_t j = from + 1; j < i; ++j) {
                if (isMark(t, long(j), "(") || isMark(t, long(j), "[")) ++depth;
                if (isMark(t, long(j), ")") || isMark(t, long(j), "]")) --depth;
                if (depth == 0 && isMark(t, long(j), ",")) row.emplace_back();
                else row.back().push_back(j);
            }
            if (!row.back().size()) row.pop_back();  // a trailing comma
            const bool anyLiteral = std::any_of(row.begin(), row.end(), [&](const Field& f) {
                return f.size() == 1 && t[f[0]].kind == Token::Literal;
            });
            // A row of a table follows the table's opening brace or the row before it; other braces
            // stand alone.
            const bool inTable = !open.empty() && (isMark(t, long(from) - 1, "{") || isMark(t, long(from) - 1, ","));
            const size_t table = inTable ? open.back() : from;
            if (anyLiteral) tables[{table, row.size()}].push_back(row);
        }
    }
    // However many of its names are missing: a column of pictures with most of them renamed is
    // still one.
    auto takeIfPictures = [&](const std::vector<size_t>& cells) {
        size_t resources = 0;
        for (size_t c : cells) resources += isResource(folder + t[c].text);
        if (resources == 0) return;
        for (size_t c : cells) named.add(folder + t[c].text, file, t[c].line);
    };
    auto literalAt = [&](const Field& f) {
        return f.size() == 1 && t[f[0]].kind == Token::Literal && nameShaped(t[f[0]].text);
    };
    for (const auto& [key, rows] : tables) {
        const size_t width = key.second;
        if (rows.size() == 1) {
            std::vector<size_t> cells;
            for (const Field& f : rows[0])
                if (literalAt(f)) cells.push_back(f[0]);
            takeIfPictures(cells);
            continue;
        }
        for (size_t column = 0; column < width; ++column) {
            std::vector<size_t> cells;
            for (const auto& row : rows)
                if (literalAt(row[column])) cells.push_back(row[column][0]);
            takeIfPictures(cells);
        }
    }
}

Named namesInSource(const fs::path& src) {
    Named named;
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const auto ext = entry.path().extension();
        if (entry.is_regular_file() && (ext == ".cpp" || ext == ".h")) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const std::vector<Token> t = tokens(text.str());
        std::set<std::string> byValue;
        namesInCalls(t, file, named, byValue);
        for (size_t i = 0; i < t.size(); ++i)
            if (t[i].kind == Token::Literal && hasPictureExtension(t[i].text) && nameShaped(t[i].text) &&
                wholeName(t, i))
                named.add(t[i].text, file, t[i].line);
        for (const std::string& folder : byValue) namesInTables(t, file, folder, named);
    }
    return named;
}

}  // namespace

TEST(PicturesTheCodeNamesTest, EveryPictureTheCodeNamesIsAResource) {
    const char* source = std::getenv("TESSEL_SOURCE_DIR");
    ASSERT_TRUE(source) << "TESSEL_SOURCE_DIR must be set (ctest sets it)";
    const Named named = namesInSource(fs::path(source) / "src");
    // The scan finds names given to the calls, names with an extension and names in tables.
    EXPECT_GT(named.where.size(), 150u);
    for (const char* known : {"VzPhotoBrowser.bundle/save_icon.png", "OvLoginBg.png", "message_selected",
                              "Job_type_catering", "share_weixin", "imgAssistantIcon_desk",
                              "PayQv.bundle/continue_button", "PayQv.bundle/recharge_title", "PayQv.bundle/weixin"})
        EXPECT_TRUE(named.where.count(known)) << "the scan misses " << known;
    for (const auto& [name, where] : named.where) {
        if (kNotResources.count(name)) continue;
        EXPECT_TRUE(isResource(name)) << "\"" << name << "\" (" << where << ") is not in the resources";
    }
    for (const auto& [name, reason] : kNotResources) {
        EXPECT_TRUE(named.where.count(name)) << "\"" << name << "\" is no longer named: take it off the list";
        EXPECT_FALSE(isResource(name)) << "\"" << name << "\" is a resource now: take it off the list";
    }
}
