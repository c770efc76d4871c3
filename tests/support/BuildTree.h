#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// A test program run by hand from its build tree finds what ctest would have named: the source
// folder (TESSEL_SOURCE_DIR, from the tree's CMakeCache.txt) and the tessel program
// (TESSEL_PROGRAM, apps/tessel/tessel in that tree), and the programs it starts the outside leaks
// the sanitizer tree lets through (LSAN_OPTIONS, as tools/dev gives). A variable already set wins.
inline void nameTheBuildTree() {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return;
    for (fs::path tree = self.parent_path(); !tree.empty() && tree != tree.root_path(); tree = tree.parent_path()) {
        std::ifstream cache(tree / "CMakeCache.txt");
        if (!cache) continue;
        const std::string key = "CMAKE_HOME_DIRECTORY:INTERNAL=";
        for (std::string line; std::getline(cache, line);) {
            if (line.rfind(key, 0) != 0) continue;
            const std::string source = line.substr(key.size());
            ::setenv("TESSEL_SOURCE_DIR", source.c_str(), 0);
            const std::string leaks = "suppressions=" + source + "/tools/sanitizers/lsan.supp:print_suppressions=0";
            ::setenv("LSAN_OPTIONS", leaks.c_str(), 0);
        }
        const fs::path program = tree / "apps" / "tessel" / "tessel";
        if (fs::exists(program, ec)) ::setenv("TESSEL_PROGRAM", program.c_str(), 0);
        return;
    }
}
