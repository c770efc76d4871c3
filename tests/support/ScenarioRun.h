#pragma once

#include "net/HostGate.h"
#include "peers/http/defaults/DefaultReplies.h"
#include "peers/http/server/LocalServerSettings.h"
#include "tests/support/OutsideServices.h"
#include "tests/support/TesselProgram.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

// Whether `text` shows, in quotes, the local date in `format` (strftime's) of a moment `shift`
// seconds from some moment between `from` and `to`: a run may go past midnight, so either day's.
inline bool showsQuotedDateBetween(const std::string& text, std::time_t from, std::time_t to, const char* format,
                                   std::time_t shift = 0) {
    for (std::time_t at : {from, to}) {
        at += shift;
        std::tm local{};
        localtime_r(&at, &local);
        char date[64];
        const size_t length = std::strftime(date, sizeof date, format, &local);
        if (text.find("\"" + std::string(date, length) + "\"") != std::string::npos) return true;
    }
    return false;
}

// Whether `text` shows, in quotes, the local time in `format` of some minute from `from` to `to`
// (each minute's, the last one's too).
inline bool showsQuotedMinuteBetween(const std::string& text, std::time_t from, std::time_t to, const char* format) {
    for (std::time_t at = from; at < to + 60; at += 60)
        if (showsQuotedDateBetween(text, std::min(at, to), std::min(at, to), format)) return true;
    return false;
}

// A scenario of the source tree run by the real tessel program, in a process and a folder of its
// own (where its screenshots land), against its local peers on free ports.
struct ScenarioRun {
    int code = -1;
    std::string said;  // what the program printed
    std::filesystem::path dir;
    std::time_t started = 0, ended = 0;  // by the run's own clock

    // Whether `text` shows, in quotes (as a dump shows a label's text), the local date in `format`
    // (strftime's) of a moment `shift` seconds from some moment of the run.
    bool showsQuotedDate(const std::string& text, const char* format, std::time_t shift = 0) const;

    // What the program printed from the scenario's first dump on.
    std::string dump() const {
        const auto at = said.find("ok: dump");
        return at == std::string::npos ? std::string() : said.substr(at);
    }

    // The lines of the n-th "dump" step (from 0), up to the next step's report; none when there is no such dump.
    std::vector<std::string> dumpLines(int n) const {
        size_t at = std::string::npos;
        for (int i = 0, from = 0; i <= n; ++i, from = int(at) + 1)
            if ((at = said.find("ok: dump", size_t(from))) == std::string::npos) return {};
        std::vector<std::string> lines;
        size_t start = said.find('\n', at);
        while (start != std::string::npos) {
            const size_t end = said.find('\n', start + 1);
            std::string line = said.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
            if (line.rfind("line ", 0) == 0 || (end == std::string::npos && line.empty())) break;
            lines.push_back(std::move(line));
            start = end;
        }
        return lines;
    }

    // The n-th dump (from 0) as one text.
    std::string nthDump(int n) const {
        std::string out;
        for (const auto& line : dumpLines(n)) out += line + "\n";
        return out;
    }
};

inline bool ScenarioRun::showsQuotedDate(const std::string& text, const char* format, std::time_t shift) const {
    return showsQuotedDateBetween(text, started, ended, format, shift);
}

// What follows `mark` on each line of what tessel printed: the requests its local peers did not
// serve ("GET /path?query on http://127.0.0.1:PORT (setting keys)"), or those the app sent that
// the table of its requests does not list under a key pointing at the address asked.
inline std::vector<std::string> markedLines(const std::string& said, const std::string& mark) {
    std::vector<std::string> found;
    for (size_t at = said.find(mark); at != std::string::npos; at = said.find(mark, at + 1)) {
        const size_t from = at + mark.size();
        found.push_back(said.substr(from, said.find('\n', from) - from));
    }
    return found;
}

inline std::vector<std::string> unservedRequests(const std::string& said) {
    return markedLines(said, peer::kUnservedLineMark);
}

// The requests a run's HTTP layer refused for a host no setting names, as printed ("GET
// http://host/path (no setting names its host)"), but those to a host of the reviewed list.
inline std::vector<std::string> refusedRequests(const std::string& said) {
    std::vector<std::string> found;
    const std::string mark = kRefusedLineMark;
    for (size_t at = said.find(mark); at != std::string::npos; at = said.find(mark, at + 1)) {
        const size_t from = at + mark.size();
        const std::string line = said.substr(from, said.find('\n', from) - from);
        // The host of the address printed (the header only: not every scenario test links the HTTP layer).
        const size_t address = line.find("://");
        std::string host;
        if (address != std::string::npos)
            host = line.substr(address + 3, line.find_first_of("/?#: ", address + 3) - address - 3);
        bool reviewed = false;
        for (const auto& outside : outsideHosts()) reviewed = reviewed || host == outside.host;
        if (!reviewed) found.push_back(line);
    }
    return found;
}

// The nets under every scenario: a run that asked the local peers for something they do not
// serve fails, naming each request; so does one that sent a request the table does not list
// for the host it asked, and one whose HTTP layer refused a host no setting names. `what` names
// the run.
inline void expectEveryRequestServed(const std::string& said, const std::string& what) {
    const auto unserved = unservedRequests(said);
    if (!unserved.empty()) {
        std::string list;
        for (const auto& request : unserved) list += "\n  " + request;
        ADD_FAILURE() << what << " asked the local peers for what they do not serve (serve it in peers/, or, when "
                      << "an outside service answers it, list it with its reason in tests/support/OutsideServices.h):"
                      << list;
    }
    const auto unlisted = markedLines(said, peer::kUnlistedLineMark);
    if (!unlisted.empty()) {
        std::string list;
        for (const auto& request : unlisted) list += "\n  " + request;
        ADD_FAILURE() << what << " sent requests that apps/tessel/AppRequests.cpp does not list under the host asked "
                      << "(send it to its host, or list it there under its host):" << list;
    }
    const auto refused = refusedRequests(said);
    if (!refused.empty()) {
        std::string list;
        for (const auto& request : refused) list += "\n  " + request;
        ADD_FAILURE() << what << " asked for a host no setting names (name it in a setting, or, when a person's "
                      << "action opens it on purpose, list it with its reason in tests/support/OutsideServices.h):"
                      << list;
    }
}

// A file's whole text (empty when it cannot be read).
inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A fresh folder for a scenario run, tessel-NAME-PID in the temporary folder, with an empty "home"
// and a "tessel.json" that puts the local peers on free ports; removed when the program ends.
inline std::filesystem::path scenarioFolder(const std::string& name) {
    namespace fs = std::filesystem;
    const fs::path dir = TestFolder::untilExit("tessel-" + name + "-" + std::to_string(::getpid()));
    fs::create_directories(dir / "home");
    std::ofstream(dir / "tessel.json") << peer::localServerSettings();
    return dir;
}

// The scenario run in DIR, a folder scenarioFolder made (its home as an earlier run left it).
inline ScenarioRun runScenarioIn(const std::filesystem::path& dir, const std::string& scenario) {
    namespace fs = std::filesystem;
    ScenarioRun run;
    const char* source = std::getenv("TESSEL_SOURCE_DIR");
    if (!source || tesselProgram().empty()) {
        ADD_FAILURE() << "TESSEL_SOURCE_DIR and TESSEL_PROGRAM must be set (ctest sets them; a program run from its build tree finds them there)";
        return run;
    }
    run.dir = dir;
    const fs::path config = run.dir / "tessel.json";
    const fs::path said = run.dir / "said.txt";
    const std::string command = "cd '" + run.dir.string() + "' && " + tesselProgram() + " --headless --home '" +
                                (run.dir / "home").string() + "' --config '" + config.string() + "' --script '" +
                                (fs::path(source) / scenario).string() + "' > '" + said.string() + "' 2>&1";
    run.started = std::time(nullptr);
    run.code = std::system(command.c_str());
    run.ended = std::time(nullptr);
    run.said = readFile(said);
    expectEveryRequestServed(run.said, scenario);
    return run;
}

// `prepare` may put files the scenario reads into its folder first.
inline ScenarioRun runScenario(const std::string& scenario, const std::string& name,
                               const std::function<void(const std::filesystem::path& dir)>& prepare = {}) {
    const auto dir = scenarioFolder(name);
    if (prepare) prepare(dir);
    return runScenarioIn(dir, scenario);
}

// The app started again with the home an earlier run left: the same folder, settings and ports.
inline ScenarioRun runScenarioAgain(const ScenarioRun& earlier, const std::string& scenario) {
    return runScenarioIn(earlier.dir, scenario);
}

// Each picture must have been written; TESSEL_SCREENSHOT_DIR, when set, keeps a copy.
inline void expectScreenshots(const ScenarioRun& run, std::initializer_list<const char*> pngs) {
    namespace fs = std::filesystem;
    const char* keep = std::getenv("TESSEL_SCREENSHOT_DIR");
    for (const char* png : pngs) {
        std::error_code ec;
        const auto size = fs::file_size(run.dir / png, ec);
        EXPECT_FALSE(ec) << png << " was not written";
        EXPECT_GT(ec ? 0 : size, 1000u) << png;
        if (keep && !ec) fs::copy_file(run.dir / png, fs::path(keep) / png, fs::copy_options::overwrite_existing, ec);
    }
}
