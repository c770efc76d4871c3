#pragma once

#include <memory>

namespace ui { class View; }

// The bottom sheets' motion: the sheet slides up from just below the overlay, and back down,
// after which the overlay leaves its superview.
class SheetSlide {
public:
    static void slideIn(ui::View& overlay, ui::View& sheet, double duration);
    static void slideOut(ui::View& overlay, ui::View& sheet, double duration);
};
