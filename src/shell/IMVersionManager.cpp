/*
 * Reads the version text from the main bundle on each call, so the shared instance keeps no state.
 */
#include "shell/IMVersionManager.h"

#include "foundation/Bundle.h"

IMVersionManager& IMVersionManager::shareInstance() {
    static IMVersionManager manager;
    return manager;
}

std::string IMVersionManager::nativeVersion() {
    std::string version = fd::Bundle::main().shortVersionString();
    return version.empty() ? fd::Bundle::main().version() : version;
}
