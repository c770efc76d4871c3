#pragma once

#include "ui/TabBar.h"

#include <cstddef>
#include <string>

// The 8-point unread dot a screen puts over its tab on the desk's tab bar, 10 points right of the
// tab's middle. It is placed from the bar's width whenever the bar is laid out, so a dot made
// before the bar has its size still ends over its tab. Its accessibility label is the tab's
// title and "未读" ("人才未读").
class TabBarDot : public ui::View {
public:
    std::string typeName() const override { return "TabBarDot"; }
    size_t tabIndex() const { return index_; }

    // The dot with this tag over tab `index`, made when there is none and `make` is set (else
    // nullptr), then shown or hidden.
    static ui::View* show(ui::TabBar& bar, int tag, size_t index, bool shown, bool make = true);
    // Puts every dot of the bar over its tab.
    static void placeAll(ui::TabBar& bar);

private:
    void place(const ui::TabBar& bar);
    size_t index_ = 0;
};
