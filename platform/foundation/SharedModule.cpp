/*
 * Finds a module's shared object on disk, loads it with dlopen and asks its exported function for
 * an interface pointer. open() walks the folders from searchFolders() in order and settles on the
 * first one where it finds the file. A failure comes back as a null entry with the reason in
 * `error`, and printing that reason is left to the caller through report().
 */
#include "foundation/SharedModule.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace fd {

namespace {

std::string programFolder() {
    std::error_code ec;
    // The link names the running binary itself, so the folder does not depend on the working
    // directory. An unreadable link gives an empty string, which searchFolders() leaves out.
    auto program = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : program.parent_path().string();
}

}  // namespace

std::vector<std::string> SharedModule::searchFolders() {
    // A variable that is set but empty counts as unset.
    if (const char* dir = std::getenv("TESSEL_MODULES"); dir && *dir) return {dir};
    std::vector<std::string> folders;
    if (auto own = programFolder(); !own.empty()) folders.push_back(own);
#ifdef TESSEL_DEFAULT_MODULES
    if (folders.empty() || folders.front() != TESSEL_DEFAULT_MODULES) folders.push_back(TESSEL_DEFAULT_MODULES);
#endif
    return folders;
}

SharedModule::Opened SharedModule::open(const std::string& name, int abi) {
    Opened opened;
    const std::string file = fileName(name);
    std::string looked;
    for (const auto& folder : searchFolders()) {
        const std::string path = folder + "/" + file;
        looked += (looked.empty() ? "" : ", ") + folder;
        // Only a file not found here moves the search on. One that is found but fails to load ends
        // it with an error, so a broken module is not hidden by a copy in a later folder.
        if (::access(path.c_str(), F_OK) != 0) continue;
        // RTLD_LOCAL: the module's libraries stay out of the program's symbol lookups.
        void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = ::dlerror();
            opened.error = "cannot load the " + name + " module " + path + ": " + (why ? why : "unknown error");
            return opened;
        }
        using Entry = void* (*)(int);
        auto entry = reinterpret_cast<Entry>(::dlsym(handle, "tessel_module_entry"));
        if (!entry) {
            opened.error = "the " + name + " module " + path + " has no entry (tessel_module_entry)";
            return opened;
        }
        // The handle is not closed, because the returned interface runs code inside the module.
        opened.entry = entry(abi);
        if (!opened.entry)
            opened.error = "the " + name + " module " + path + " does not offer interface version " + std::to_string(abi) +
                           " (built from other sources?)";
        return opened;
    }
    opened.error = "the " + name + " module (" + file + ") is missing: looked in " + (looked.empty() ? "no folder" : looked);
    return opened;
}

void SharedModule::report(const std::string& error) { std::fprintf(stderr, "tessel: %s\n", error.c_str()); }

}  // namespace fd
