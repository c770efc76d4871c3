#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// A test program run by hand from its build tree finds what ctest would have named: the source
// folder (TESSEL_SOURCE_DIR, from the tree's CMakeCache.txt) and the tessel program
// (TESSEL_PROGRAM, apps/tessel/tessel in that tree). A variable already set wins.
inline void nameTheBuildTree() {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return;
    for (fs::path tree = self.parent_path(); !tree.empty() && tree != tree.root_path(); tree = tree.parent_path()) {
        std::ifstream cache(tree / "CMakeCache.txt");
        if (!cache) continue;
        const std::string key = "CMAKE_HOME_DIRECTORY:INTERNAL=";
        for (std::string line; std::getline(cache, line);)
            if (line.rfind(key, 0) == 0) ::setenv("TESSEL_SOURCE_DIR", line.substr(key.size()).c_str(), 0);
        const fs::path program = tree / "apps" / "tessel" / "tessel";
        if (fs::exists(program, ec)) ::setenv("TESSEL_PROGRAM", program.c_str(), 0);
        return;
    }
}
