/*
 * Clears a table's background and footer, and reloads a table with its visible rows sliding in one
 * by one. The reload hides the table and reloads it inside a short transition; the completion
 * shows it again and queues one delayed call per visible row, and each call starts that row's
 * animation. The queued calls are registered under the table's address, which lets a new reload
 * cancel those still waiting.
 */
#include "base/screen/TableViewAdditions.h"

#include "foundation/DelayedCall.h"

ui::TableView& TableViewAdditions::clearandAlignmentSeparate(ui::TableView& table) {
    auto footer = ui::make<ui::View>();
    footer->setBackgroundColor(ui::Color::clear());
    table.setTableFooterView(footer);
    table.setBackgroundColor(ui::Color::clear());
    return table;
}

void TableViewAdditions::reloadDataAnimateWithWave(ui::TableView& table, int direction) {
    // Setting the offset where it is stops a running scroll.
    table.layer().removeAnimation("bounds");
    table.setContentOffset(table.contentOffset(), false);
    // Without this, row calls left from an earlier wave would run among the rows of the new one.
    fd::cancelPreviousPerformRequests(&table);
    // shared_from_this needs a table owned by a shared_ptr. The weak pointer lets the completion
    // find out that the table is gone.
    std::weak_ptr<ui::TableView> weak = std::static_pointer_cast<ui::TableView>(table.shared_from_this());
    ui::View::transition(table, 0.1, [&table] {
        table.setHidden(true);
        table.reloadData();
    }, [weak, direction](bool finished) {
        auto t = weak.lock();
        if (!t || !finished) return;  // an unfinished transition leaves the table hidden
        t->setHidden(false);
        visibleRowsBeginAnimation(*t, direction);
    });
}

void TableViewAdditions::visibleRowsBeginAnimation(ui::TableView& table, int direction) {
    std::weak_ptr<ui::TableView> weak = std::static_pointer_cast<ui::TableView>(table.shared_from_this());
    auto paths = table.indexPathsForVisibleRows();
    for (size_t i = 0; i < paths.size(); ++i) {
        ui::TableViewCell* cell = table.cellForRowAtIndexPath(paths[i]);
        cell->setFrame(table.rectForRowAtIndexPath(paths[i]));
        // Each row stays hidden until its turn, or it would show in place and then jump aside. Old
        // animations must be removed because animationStart leaves its group on the layer.
        cell->setHidden(true);
        cell->layer().removeAllAnimations();
        ui::IndexPath path = paths[i];
        // Rows 0, 1 and 2 start after 0, 0.5 and 1 second; as a slide also takes 0.5, one row
        // settles as the next begins.
        fd::performAfterDelay(&table, double(i) * kRowDelay, [weak, path, direction] {
            if (auto t = weak.lock()) animationStart(*t, path, direction);
        });
    }
}

void TableViewAdditions::animationStart(ui::TableView& table, ui::IndexPath path, int direction) {
    // The cell is looked up again by path, since the row may have scrolled away or gone during the
    // delay.
    ui::TableViewCell* cell = table.cellForRowAtIndexPath(path);
    if (!cell) return;
    double d = direction;
    ui::Point c = cell->center();
    double w = cell->frame().width();
    cell->setHidden(false);
    // For direction 1, width 320 and centre 160, the centre runs 320, 152, 164, 160: past its
    // place by 8, back by 4, then to rest. Direction -1 runs -320, 168, 156, 160.
    auto position = ui::Animation::keyframes(
        "position", {{d * w, c.y}, {c.x - 8 * d, c.y}, {c.x + 4 * d, c.y}, {c.x, c.y}}, {0, 0.8, 0.9, 1}, kRowDuration,
        ui::AnimationCurve::EaseInOut);
    auto opacity = ui::Animation::basic("opacity", {0}, {1}, kRowDuration);
    auto group = ui::Animation::group({position, opacity}, kRowDuration);
    // The group stays and holds its last values; the last position is the cell's own centre, so
    // the row rests where layout put it.
    group->removedOnCompletion = false;
    group->fillForwards = true;
    cell->layer().addAnimation(group);
}
