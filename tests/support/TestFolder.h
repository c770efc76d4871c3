#pragma once

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include <stdlib.h>

// Whether TESSEL_KEEP_TEST_FILES=1 asks tests to leave what they made in the temporary folder.
inline bool keepTestFiles() {
    const char* keep = std::getenv("TESSEL_KEEP_TEST_FILES");
    return keep && std::strcmp(keep, "1") == 0;
}

// A new empty folder of the temporary folder, named NAME and a unique ending, removed with
// everything in it when the object goes, whether its test passed or failed (kept when
// keepTestFiles()). The ending keeps two programs that run the same test at once (two trees, two
// clones) out of each other's files.
class TestFolder {
public:
    explicit TestFolder(const std::string& name) : path_(made(name)) {}
    ~TestFolder() { remove(); }
    TestFolder(TestFolder&& other) noexcept : path_(std::exchange(other.path_, {})) {}
    TestFolder& operator=(TestFolder&& other) noexcept {
        if (this != &other) {
            remove();
            path_ = std::exchange(other.path_, {});
        }
        return *this;
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string string() const { return path_.string(); }
    operator const std::filesystem::path&() const { return path_; }

    // For a folder a helper hands out by its path: removed when the test program ends.
    static std::filesystem::path untilExit(const std::string& name) {
        static std::deque<TestFolder> folders;
        return folders.emplace_back(name).path();
    }

private:
    static std::filesystem::path made(const std::string& name) {
        std::string pattern = (std::filesystem::temp_directory_path() / (name + "-XXXXXX")).string();
        if (!::mkdtemp(pattern.data())) {
            std::fprintf(stderr, "cannot make a test folder %s: %s\n", pattern.c_str(), std::strerror(errno));
            std::abort();
        }
        return pattern;
    }

    void remove() {
        if (path_.empty() || keepTestFiles()) return;
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }

    std::filesystem::path path_;
};
