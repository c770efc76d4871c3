#pragma once

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

namespace ui {

// A running hash of what something draws (FNV-1a, by words): two equal hashes mean, as far as the hashed
// values go, the same pixels.
class DrawnState {
public:
    void bytes(const void* p, size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        // Eight bytes a step, each step mixed down again (the frame's record hashes every view).
        for (; n >= 8; b += 8, n -= 8) {
            uint64_t word;
            std::memcpy(&word, b, 8);
            mix(word);
        }
        for (; n > 0; ++b, --n) {
            h_ ^= *b;
            h_ *= 1099511628211ull;
        }
    }
    template <class T>
    void add(const T& v) {
        if constexpr (sizeof(T) == 8) {
            uint64_t word;
            std::memcpy(&word, &v, 8);
            mix(word);
        } else {
            bytes(&v, sizeof v);
        }
    }
    void add(const std::string& s) {
        bytes(s.data(), s.size());
        add(s.size());
    }
    void add(const Color& c) { add(c.r), add(c.g), add(c.b), add(c.a); }
    void add(const std::optional<Color>& c) {
        add(c.has_value());
        if (c) add(*c);
    }
    void add(const Rect& r) { add(r.x()), add(r.y()), add(r.width()), add(r.height()); }
    void add(const Font& f) { add(f.family), add(f.pointSize), add(f.bold); }
    uint64_t value() const { return h_; }

private:
    void mix(uint64_t word) {
        h_ = (h_ ^ word) * 1099511628211ull;
        h_ ^= h_ >> 29;
    }
    uint64_t h_ = 1469598103934665603ull;
};

}  // namespace ui
