/*
 * Lays out a panel of icon buttons across the screen width and hands a tap to the delegate as the
 * item behind the button. The panel is built once, in the constructor. A button finds its item
 * through its tag, an index into items_, so that order must stay fixed afterwards.
 */
#include "widgets/menu/IMUITableViewCellMenu.h"

#include "base/screen/ColorAdditions.h"
#include "ui/Screen.h"
#include "widgets/buttons/IMButtons.h"

#include <cairo.h>
#include <cmath>

void IMCellMenuItemPoint::drawContent(cairo_t* cr) const {
    double w = bounds().width();
    cairo_save(cr);
    // Puts the centre 5 in from the right edge and 5 down, so the radius of 5 exactly fills the 10
    // by 10 frame createMenu gives the dot.
    cairo_translate(cr, w - 10 + 5, 5);
    cairo_arc(cr, 0, 0, 5, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 1, 0.5, 0, 1);
    cairo_fill(cr);
    cairo_restore(cr);
}

IMUITableViewCellMenu::IMUITableViewCellMenu(std::vector<IMCellMenuItemDM> items) { createMenu(std::move(items)); }

void IMUITableViewCellMenu::createMenu(std::vector<IMCellMenuItemDM> items) {
    items_ = std::move(items);
    setBackgroundColor(ColorAdditions::imLightBkgColor());
    double screenWidth = ui::Screen::main().bounds().width();
    size_t n = items_.size();
    // Rounds up to lines of four: 5 items take 2 lines and a height of 150, no items a height of
    // 10.
    size_t rows = (n + 3) / 4;
    setFrame({0, 0, screenWidth, 70.0 * double(rows) + 10});
    double gap = 0;
    // At width 375 four buttons get a gap of 25 and start at 10, 105, 200 and 295. Two or three
    // items spread to the same outer edges.
    if (n > 3)
        gap = (screenWidth - 20 - 280) / 3;
    else if (n >= 2)
        gap = (screenWidth - 20 - double(n) * 70) / double(n - 1);
    // A lone item has no gap to divide: it sits at the left margin.
    for (size_t i = 0; i < n; ++i) {
        const auto& item = items_[i];
        auto button = ui::make<IMImageButton>();
        button->setTag(int(i));
        float x = float((gap + 70) * double(i % 4) + 10);
        button->setFrame({std::trunc(double(x)), double(i / 4) * 70 + 10, 70, 60});
        button->setImgFont(ui::Font::systemFont(14));
        button->setTitleColor(ColorAdditions::imMidLightGrayColor());
        button->setTitle(item.menuLabel.value_or(""));
        if (item.menuImageUrl) button->setImage(ui::Image::named(*item.menuImageUrl));
        // The panel owns its buttons.
        button->addTarget(this, [this](ui::Control& b) { menuItemClickHaner(b); }, ui::TouchUpInside);
        if (item.hasPoint) {
            // The picture's frame is read next, so layout has to run first; the dot is centred on
            // its top right corner.
            button->layoutIfNeeded();
            ui::Rect image = button->imageView().frame();
            button->addSubview(ui::make<IMCellMenuItemPoint>(
                ui::Rect{image.x() + image.width() - 5, image.y() - 5, 10, 10}));
        }
        addSubview(button);
    }
    double w = frame().width(), h = frame().height();
    auto top = ui::make<ui::View>(ui::Rect{0, 0, w, 0.5});
    top->setBackgroundColor(ColorAdditions::imSepLineColor());
    auto bottom = ui::make<ui::View>(ui::Rect{0, h - 0.5, w, 0.5});
    bottom->setBackgroundColor(ColorAdditions::imSepLineColor());
    addSubview(top);
    addSubview(bottom);
}

void IMUITableViewCellMenu::menuItemClickHaner(const ui::View& button) {
    int index = button.tag();
    if (index < 0 || index >= int(items_.size())) return;
    if (auto d = delegate.lock()) d->menuItemClick(items_[size_t(index)]);
}
