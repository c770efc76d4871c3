#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace fd {

// A module of our own: a shared object built next to the program ("tessel_<name>.so") that
// holds the code calling a heavy optional library (the desktop window, picture processing,
// sound files). The program opens it on first use instead of linking the library, so a start
// that never needs the library never loads it. A module exports one C function,
// `tessel_module_entry(int abi)`, which answers its interface for that ABI number or null.
class SharedModule {
public:
    // The interface object, or null with `error` saying why.
    struct Opened {
        void* entry = nullptr;
        std::string error;
    };

    // Opens module `name` and asks it for interface `abi`. Looks in env TESSEL_MODULES only
    // when set, else in the running program's folder and then in the build's module folder.
    // Never throws; an unloadable module is an error value. Modules stay loaded for the process.
    static Opened open(const std::string& name, int abi);

    // The folders `open` looks in, in order.
    static std::vector<std::string> searchFolders();
    static std::string fileName(const std::string& name) { return "tessel_" + name + ".so"; }
    // Tells stderr once why a module could not be opened (the feature that needs it then fails).
    static void report(const std::string& error);
};

// Opens a module once per process and keeps the outcome; T is the module's interface class.
template <class T>
class LazyModule {
public:
    LazyModule(const char* name, int abi) : name_(name), abi_(abi) {}
    // The interface, or null (`error()` says why); opened on the first call, thread-safe.
    T* get() { return static_cast<T*>(opened().entry); }
    const std::string& error() { return opened().error; }

private:
    const SharedModule::Opened& opened() {
        std::call_once(once_, [this] {
            opened_ = SharedModule::open(name_, abi_);
            if (!opened_.entry) SharedModule::report(opened_.error);
        });
        return opened_;
    }
    const char* name_;
    int abi_;
    std::once_flag once_;
    SharedModule::Opened opened_;
};

}  // namespace fd
