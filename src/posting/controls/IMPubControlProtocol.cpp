/*
 * Keeps the observers of each key path and calls them with the control when that path changes; one
 * path may have several.
 */
#include "posting/controls/IMPubControlProtocol.h"

#include <vector>

void IMPubControlProtocol::observeKeyPath(const std::string& keyPath, KVOObserver observer) {
    observers_.emplace(keyPath, std::move(observer));
}

void IMPubControlProtocol::didChangeValueForKey(const std::string& keyPath) {
    // The observers are copied before the first call, because one of them may add or remove
    // observers and so invalidate the iterators.
    std::vector<KVOObserver> calls;
    auto [first, last] = observers_.equal_range(keyPath);
    for (auto it = first; it != last; ++it) calls.push_back(it->second);
    for (auto& call : calls) call(*this);
}
