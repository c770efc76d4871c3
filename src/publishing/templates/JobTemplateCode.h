#pragma once

#include <string>
#include <string_view>

// The pinyin code of a category name: Han characters as pinyin without tone marks, every
// whitespace character removed ("销售代表" gives "xiaoshoudaibiao"); Latin letters keep their
// letters and case. Any thread.
std::string jobTemplateTypeCode(std::string_view name);

// Adds (or renews) the logged-in user's history row for a published job name: type "history",
// the name's code, no upper category. False when nobody is logged in or the insert failed.
bool jobTemplateAddHistory(const std::string& typeId, const std::string& typeName);
