#include "circle/support/CircleHosts.h"

#include "net/ServiceHosts.h"

#include <mutex>

namespace {

struct Bases {
    std::mutex mutex;
    std::string thumb, full, picture;
};

Bases& bases() {
    static Bases b;
    return b;
}

std::string orDefault(const std::string& base) {
    return base.empty() ? ServiceHosts::shared().webApiHost() + "/" : base;
}

}  // namespace

void CircleHosts::setThumbBase(std::string base) {
    std::lock_guard lock(bases().mutex);
    bases().thumb = std::move(base);
}

void CircleHosts::setFullBase(std::string base) {
    std::lock_guard lock(bases().mutex);
    bases().full = std::move(base);
}

void CircleHosts::setPictureBase(std::string base) {
    std::lock_guard lock(bases().mutex);
    bases().picture = std::move(base);
}

std::string CircleHosts::thumbBase() {
    std::lock_guard lock(bases().mutex);
    return orDefault(bases().thumb);
}

std::string CircleHosts::fullBase() {
    std::lock_guard lock(bases().mutex);
    return orDefault(bases().full);
}

std::string CircleHosts::pictureBase() {
    std::lock_guard lock(bases().mutex);
    return orDefault(bases().picture);
}

std::string CircleHosts::join(const std::string& base, const std::string& path) {
    if (path.empty() || path.find("://") != std::string::npos || path.rfind("//", 0) == 0) return "";
    return base + path;
}
