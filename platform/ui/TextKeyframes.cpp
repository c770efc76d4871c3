/*
 * Plays a list of texts as an animation by running a number over their indexes. The animation is
 * given only the numbers; its texts stay in a registry and are found by the animation's address.
 * To tell what a layer shows, its "string" animations are turned into a progress, that into an
 * index and that into a text.
 */
#include "ui/TextKeyframes.h"

#include "foundation/Clock.h"
#include "ui/TextLayer.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {
struct TextFrames {
    // Weak, so the registry does not keep an animation alive; textsOf() drops the entry once its
    // animation is gone.
    std::weak_ptr<Animation> animation;
    std::vector<std::string> texts;
};

std::vector<TextFrames>& registry() {
    static std::vector<TextFrames> frames;
    return frames;
}

// The result points into the registry and holds only until an entry is added or dropped.
const std::vector<std::string>* textsOf(const Animation& animation) {
    auto& frames = registry();
    frames.erase(std::remove_if(frames.begin(), frames.end(), [](const TextFrames& f) { return f.animation.expired(); }),
                 frames.end());
    for (const auto& f : frames)
        if (f.animation.lock().get() == &animation) return &f.texts;
    return nullptr;
}
}  // namespace

std::shared_ptr<Animation> textKeyframeAnimation(std::vector<std::string> texts, double duration) {
    // The values run over the texts' indexes; the shown text is the index reached.
    auto animation = Animation::basic("string", {0}, {double(texts.size())}, duration, AnimationCurve::Linear);
    registry().push_back({animation, std::move(texts)});
    return animation;
}

std::optional<std::string> textKeyframeAt(const Animation& animation, double p) {
    const auto* texts = textsOf(animation);
    if (!texts || texts->empty()) return std::nullopt;
    const AnimValue v = animation.valueAtProgress(std::clamp(p, 0.0, 1.0));
    const double index = v.empty() ? 0 : std::floor(v[0]);
    // With four texts, p = 0.5 reaches 2, the third text; p = 1 reaches 4, clamped to index 3.
    return (*texts)[size_t(std::clamp(index, 0.0, double(texts->size() - 1)))];
}

std::string presentationString(const TextLayer& layer) {
    if (!layer.isAnimating("string")) return layer.string();
    const double now = fd::clock().now();
    std::optional<std::string> shown;
    for (const auto& key : layer.animationKeys()) {
        auto a = layer.animationForKey(key);
        if (!a || a->keyPath != "string" || now < a->beginTime) continue;
        if (now >= a->endTime() && !a->fillForwards) continue;
        const double p = a->duration > 0 ? (now - a->beginTime) / a->duration : 1;
        if (auto text = textKeyframeAt(*a, p)) shown = text;  // the newest one wins
    }
    return shown ? *shown : layer.string();
}

}  // namespace ui
