#pragma once

#include "ui/Animation.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class TextLayer;

// Key-frame animations of a text layer's "string" through discrete texts, as the platform runs
// them: each text is shown for an equal share of the duration, the last one from the end on.
// Added to a TextLayer like any animation (its key path is "string"). Main thread.
std::shared_ptr<Animation> textKeyframeAnimation(std::vector<std::string> texts, double duration);
// The text such an animation shows at local progress p (0..1); nullopt for any other animation.
std::optional<std::string> textKeyframeAt(const Animation& animation, double p);
// What the layer shows now: its running text animation's text, else its string.
std::string presentationString(const TextLayer& layer);

}  // namespace ui
