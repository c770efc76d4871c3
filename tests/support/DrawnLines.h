#pragma once

#include <string>
#include <vector>

// The lines a view dump shows a label drawing, read from the first label showing exactly `text`:
// `"TEXT" [lines: "A" "B"]` or `"TEXT" [1 of 2 lines: "A"]`. A label on one line shows no list:
// its text is its line. Empty when no label shows that text.
inline std::vector<std::string> drawnLines(const std::string& dump, const std::string& text) {
    const std::string shown = "\"" + text + "\"";
    size_t at = dump.find(shown);
    while (at != std::string::npos && at + shown.size() < dump.size() && dump[at + shown.size()] != ' ' &&
           dump[at + shown.size()] != '\n')
        at = dump.find(shown, at + 1);
    if (at == std::string::npos) return {};
    at += shown.size();
    if (dump.compare(at, 2, " [") != 0) return {text};
    const size_t end = dump.find("]\n", at);
    size_t colon = dump.find(':', at);
    std::vector<std::string> lines;
    if (end == std::string::npos || colon == std::string::npos || colon > end) return lines;
    for (size_t open = dump.find('"', colon); open != std::string::npos && open < end;) {
        const size_t close = dump.find('"', open + 1);
        if (close == std::string::npos || close > end) break;
        lines.push_back(dump.substr(open + 1, close - open - 1));
        open = dump.find('"', close + 1);
    }
    return lines;
}
