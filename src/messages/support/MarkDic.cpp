/*
 * Keeps the unseen-news marks in the user defaults and offers the small date and text helpers of
 * the lists. createIfMissing must have run before set has an effect, while value reads 0 without
 * the dictionary.
 */
#include "messages/support/MarkDic.h"

#include "base/DateAdditions.h"
#include "base/ValueReading.h"
#include "foundation/Bundle.h"
#include "foundation/UserDefaults.h"
#include "foundation/Value.h"

#include <cmath>

void MarkDic::createIfMissing() {
    auto& defaults = fd::UserDefaults::standard();
    // Existing marks stay, so an entry already at "0" is not turned back to "1".
    if (defaults.objectForKey(kKey)) return;
    defaults.setObject(kKey, fd::Value{{"IsRemindMark", "1"}, {"IsSystemMark", "1"}, {"IsTessTeamMark", "1"},
                                       {"IsChatMark", "1"}});
    defaults.synchronize();
}

void MarkDic::set(const std::string& entry, const std::string& value) {
    auto& defaults = fd::UserDefaults::standard();
    auto current = defaults.objectForKey(kKey);
    if (!current || !current->is_object()) return;
    fd::Value copy = *current;
    copy[entry] = value;
    defaults.setObject(kKey, copy);
    defaults.synchronize();
}

int MarkDic::value(const std::string& entry) {
    auto current = fd::UserDefaults::standard().objectForKey(kKey);
    if (!current || !current->is_object()) return 0;
    auto it = current->find(entry);
    if (it == current->end()) return 0;
    return static_cast<int>(ValueReading::intValue(*it));
}

// 1700000000000 reaches 1e10 and becomes 1700000000, which itself is below the limit and stays as
// it is.
double messageSeconds(double time) { return std::floor(std::fabs(time)) >= 1e10 ? time / 1000 : time; }

std::string messageListDate(double time) {
    const double seconds = messageSeconds(time);
    return DateAdditions::dateFormatString(seconds, DateAdditions::isToday(seconds) ? "HH:mm" : "MM-dd");
}

// "a,,b" split at "," gives "a", "" and "b"; an empty text gives one empty piece. The separator
// must not be empty, or the search would not move on.
std::vector<std::string> splitText(const std::string& text, const std::string& separator) {
    std::vector<std::string> parts;
    size_t at = 0;
    for (size_t next; (next = text.find(separator, at)) != std::string::npos; at = next + separator.size())
        parts.push_back(text.substr(at, next - at));
    parts.push_back(text.substr(at));
    return parts;
}

std::string messageText(const char* key) { return fd::Bundle::main().localizedString(key); }
