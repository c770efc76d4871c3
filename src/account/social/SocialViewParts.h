#pragma once
#include "ui/View.h"
#include <functional>
#include <string>

// What the two social login views share: the bar, the swipe back and the slide out.
namespace socialviews {
// The bar with its title; the back button and a swipe to the right run `back`.
void addBar(ui::View& view, const std::string& title, std::function<void()> back);
// Slides the view one screen width to the right in 0.3 s; it stays in its host for reuse.
void slideOut(ui::View& view);
}  // namespace socialviews
