/*
 * Picks a background and label colour for a user's short name. charPartitionWith() turns the
 * name's first characters into a type, and pairFor() turns the type into one of twelve colour
 * pairs, so the same name gets the same colours each time.
 */
#include "widgets/avatar/IMUserHeaderModel.h"

#include "base/screen/ColorAdditions.h"
#include "foundation/Text.h"

#include <cmath>

namespace {

struct Pair {
    const char* bg;
    const char* lbl;
};

// Types 1 to 12.
constexpr Pair kPairs[12] = {
    {"#f0e2e1", "#b0464a"}, {"#fbead6", "#e08d2d"}, {"#e9e4f0", "#8363a6"}, {"#f2ebe1", "#bf9967"},
    {"#ecd6e3", "#bc84a4"}, {"#ebf6fc", "#67c6de"}, {"#e1e9eb", "#5893a3"}, {"#eef1e6", "#586e37"},
    {"#f8f3f3", "#a8463d"}, {"#f2ebdf", "#bf8b50"}, {"#e9f2e7", "#82b872"}, {"#faebe8", "#f2977c"},
};

// Type 0, the result for names that fit no rule, and other values outside 1 to 12 share the first
// pair with type 1.
const Pair& pairFor(int type) { return kPairs[type >= 1 && type <= 12 ? type - 1 : 0]; }

}  // namespace

IMUserHeaderModel IMUserHeaderModel::initWithUserName(const std::optional<std::string>& shortName) {
    int type = charPartitionWith(shortName);
    return {getBgColorWith(type), getLBLColorWith(type)};
}

IMUserHeaderModel IMUserHeaderModel::initWithOutLine() {
    return {ColorAdditions::colorWithStringColorAlpha("#edeef1", 1),
            ColorAdditions::colorWithStringColorAlpha("#cecfd1", 1)};
}

ui::Color IMUserHeaderModel::getBgColorWith(int type) {
    return ColorAdditions::colorWithStringColorAlpha(pairFor(type).bg, 1);
}

ui::Color IMUserHeaderModel::getLBLColorWith(int type) {
    return ColorAdditions::colorWithStringColorAlpha(pairFor(type).lbl, 1);
}

bool IMUserHeaderModel::IsChinese(const std::string& text) {
    // One UTF-16 unit from 0x4E01 to 0x9FFE, both included, is enough.
    for (char16_t c : fd::toUtf16(text))
        if (c >= 0x4E01 && c <= 0x9FFE) return true;
    return false;
}

// Returns 1 to 4, or 0 outside the ranges: "5" gives 1, "b" gives 2, "k" gives 3 and "z" gives 4.
int IMUserHeaderModel::charPartitionToSixWith(char16_t c) {
    if (c >= 0x30 && c <= 0x38) return 1;
    if (c >= 0x39 && c <= 0x68) return 2;
    if (c >= 0x69 && c <= 0x71) return 3;
    if (c >= 0x72 && c <= 0x7A) return 4;
    return 0;
}

int IMUserHeaderModel::charPartitionWith(const std::optional<std::string>& name) {
    if (!name || name->empty()) return 0;
    std::u16string s = fd::toUtf16(*name);
    if (IsChinese(*name)) {
        if (s.size() != 1) return 0;
        // The remainder 0 to 11 becomes type 1 to 12: 0x4E2D is 20013, 45 past 19968, which leaves
        // 9 and gives type 10.
        return static_cast<int>(std::fmod(static_cast<double>(s[0]) - 19968, 12)) + 1;
    }
    if (s.size() < 2) return 0;
    char16_t c0 = s[0], c1 = s[1];
    // The first character chooses an offset of 0, 4 or 8 and the second adds 0 to 4. "ab" gives 2,
    // and "kz" gives 4 + 4 = 8.
    if (c0 >= 0x30 && c0 <= 0x62) return charPartitionToSixWith(c1);
    if (c0 >= 0x63 && c0 <= 0x6E) return charPartitionToSixWith(c1) + 4;
    if (c0 >= 0x6F && c0 <= 0x7A) return charPartitionToSixWith(c1) + 8;
    return 0;
}
