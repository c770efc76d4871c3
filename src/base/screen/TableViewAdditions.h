#pragma once

#include "ui/TableView.h"

// The usual empty table footer, and the wave reload: the list blinks, reloads, and its
// visible rows slide in one after the other from the side.
class TableViewAdditions {
public:
    // An empty clear footer (no separators below the last row) and a clear table.
    static ui::TableView& clearandAlignmentSeparate(ui::TableView& table);

    // Direction 1 slides rows in from the right, -1 from the left.
    static void reloadDataAnimateWithWave(ui::TableView& table, int direction);
    static void visibleRowsBeginAnimation(ui::TableView& table, int direction);
    static void animationStart(ui::TableView& table, ui::IndexPath path, int direction);

    static constexpr double kRowDelay = 0.5;
    static constexpr double kRowDuration = 0.5;
};
