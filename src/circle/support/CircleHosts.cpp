/*
 * Looks up the base address for each kind of circle picture and joins it with a server path.
 */
#include "circle/support/CircleHosts.h"

#include "net/ServiceHosts.h"
#include "shell/state/ServiceAddresses.h"

namespace {

// A configured base is returned unchanged, so it must already end in "/"; only the fallback gets
// one added here.
std::string baseOf(const char* key) {
    const std::string base = ServiceAddresses::shared().of(key);
    return base.empty() ? ServiceHosts::shared().webApiHost() + "/" : base;
}

}  // namespace

std::string CircleHosts::thumbBase() { return baseOf(ServiceAddresses::kCircleThumb); }

std::string CircleHosts::fullBase() { return baseOf(ServiceAddresses::kCircleFull); }

std::string CircleHosts::pictureBase() { return baseOf(ServiceAddresses::kCirclePicture); }

std::string CircleHosts::join(const std::string& base, const std::string& path) {
    if (path.empty() || path.find("://") != std::string::npos || path.rfind("//", 0) == 0) return "";
    return base + path;
}
