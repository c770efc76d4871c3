#pragma once
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/View.h"
#include <memory>
#include <string>

// What the binding card and its picture card share: the white rounded card, thin lines,
// small labels and the bottom buttons.
namespace monkeyking {
constexpr double kWidth = 278, kHeight = 185;
void styleCard(ui::View& card);
void addLine(ui::View& into, const ui::Rect& frame);
std::shared_ptr<ui::Label> addLabel(ui::View& into, const ui::Rect& frame, const std::string& text, double size,
                                    const ui::Color& color, ui::TextAlignment alignment);
// A bottom button of 139 x 38 (left or right half), title colour and its pressed colour.
std::shared_ptr<ui::Button> addBottomButton(ui::View& into, bool right, const std::string& title,
                                            const ui::Color& color, const ui::Color& pressed);
ui::Color red();
ui::Color lightGray();
// "from" = the publishing manager's fromType.
void reportWithFrom(const char* name);
}  // namespace monkeyking
