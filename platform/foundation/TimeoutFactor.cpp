#include "foundation/TimeoutFactor.h"

#include <cmath>
#include <cstdlib>

namespace fd {

double timeoutFactor() {
    static const double factor = [] {
        const char* text = std::getenv("TESSEL_TIMEOUT_FACTOR");
        if (!text || !*text) return 1.0;
        char* end = nullptr;
        const double value = std::strtod(text, &end);
        return *end == '\0' && std::isfinite(value) && value >= 1 ? value : 1.0;
    }();
    return factor;
}

double scaledTimeout(double seconds) { return seconds * timeoutFactor(); }

}  // namespace fd
