/*
 * Lays out one post row with frames based on the screen width and fills it from a note. The
 * constructor builds the labels and the icon strip once, setModel refills them whenever the cell
 * is reused, and showPanel and removePanel add or drop the button panel below the row. Taps in the
 * panel leave the cell as a plain index through the callback.
 */
#include "posting/screens/IMMineMsgCell.h"

#include "base/screen/ColorAdditions.h"
#include "ui/Image.h"
#include "ui/Screen.h"

IMMineMsgCell::IMMineMsgCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    double width = ui::Screen::main().bounds().width();
    nameLb = ui::make<ui::Label>(ui::Rect(15, 10, width - 70, 20));
    nameLb->setFont(ui::Font::systemFont(17));
    nameLb->setTextColor(ColorAdditions::imDarkGrayColor());
    showStatusLb = ui::make<ui::Label>(ui::Rect(15, 38, 50, 13));
    showStatusLb->setFont(ui::Font::systemFont(13));
    showStatusLb->setTextColor(ColorAdditions::imQvGreenColor());
    showStatusLb->setBackgroundColor(ui::Color::whiteColor());
    showStatusLb->layer().setBorderWidth(0.5);
    showStatusLb->layer().setBorderColor(ColorAdditions::imQvGreenColor());
    showStatusLb->layer().setCornerRadius(2);
    showStatusLb->setText(" 显示中 ");
    // Fits the badge border to its text; setModel later uses only the y of this frame.
    showStatusLb->sizeToFit();
    visitTimeLb = ui::make<ui::Label>(ui::Rect(75, 30, 100, 30));
    visitTimeLb->setFont(ui::Font::systemFont(15));
    visitTimeLb->setTextColor(ColorAdditions::imMidLightGrayColor());
    dateTimeLb = ui::make<ui::Label>(ui::Rect(width - 50, 11, 40, 20));
    dateTimeLb->setFont(ui::Font::systemFont(15));
    dateTimeLb->setTextColor(ColorAdditions::imMidLightGrayColor());
    dateTimeLb->setTextAlignment(ui::TextAlignment::Center);
    businessStateView = IMBusinessAccessStateView::init();
    for (const auto& child : std::vector<std::shared_ptr<ui::View>>{nameLb, showStatusLb, visitTimeLb, dateTimeLb,
                                                                     businessStateView})
        contentView().addSubview(child);
}

void IMMineMsgCell::setModel(const std::shared_ptr<IMUserNoteModel>& note) {
    model = note;
    nameLb->setText(note->title);
    visitTimeLb->setText("昨日浏览:" + std::to_string(note->visCount));
    dateTimeLb->setText(note->time);
    noteId = note->postid;
    postUrl = note->postUrl;
    businessStateView->updateView(note->bizstate);
    double width = ui::Screen::main().bounds().width();
    // Read after updateView, so the width belongs to this note's icons. With a screen of 320 and a
    // strip of 45, x is 265 and the strip ends 10 short of the right edge.
    double stripWidth = businessStateView->stateViewWidth;
    businessStateView->setFrame(ui::Rect(width - 10 - stripWidth, showStatusLb->frame().y(), stripWidth, 15));
}

void IMMineMsgCell::showPanel(const std::vector<std::string>& titles, const std::vector<std::string>& images,
                              std::function<void(int index)> handleClick) {
    // A reused cell may still hold a panel; dropping it first avoids two on top of each other.
    removePanel();
    double width = ui::Screen::main().bounds().width();
    // Starts where the plain row ends, so the table must give the row kRowHeight plus
    // kPanelHeight, 162.5, while it is open.
    panel = ui::make<ui::View>(ui::Rect(0, kRowHeight, width, kPanelHeight));
    panel->setBackgroundColor(ColorAdditions::imLightBkgColor());
    for (double y : {0.0, 97.0}) {
        auto line = ui::make<ui::View>(ui::Rect(0, y, width, 0.5));
        line->setBackgroundColor(ColorAdditions::imSepLineColor());
        panel->addSubview(line);
    }
    double gap = (width - 210) / 4;
    for (size_t i = 0; i < titles.size() && i < 5; ++i) {
        // Three buttons go in the first row and two in the second, under the first two columns. At
        // width 320 the gap is 27.5, so x is 27.5, 125 and 222.5, then 27.5 and 125 again.
        double x = i < 3 ? i * 70 + gap * (i + 1) : (i - 3) * 70 + gap * (i - 2);
        auto button = ui::make<ui::Button>();
        button->setFrame(ui::Rect(x, i < 3 ? 10 : 55, 70, 30));
        button->setTitle(titles[i]);
        auto image = ui::Image::named(i < images.size() ? images[i] : "");
        button->setImage(image, ui::StateNormal);
        button->setImage(image, ui::StateHighlighted);
        button->setImageEdgeInsets(ui::EdgeInsets{0, 0, 0, 10});
        button->setTitleColor(ColorAdditions::imMidLightGrayColor(), ui::StateNormal);
        button->titleLabel().setFont(ui::Font::systemFont(18));
        int index = static_cast<int>(i);
        button->addTarget(this, [handleClick, index](ui::Control&) {
            if (handleClick) handleClick(index);
        }, ui::TouchUpInside);
        panel->addSubview(button);
    }
    contentView().addSubview(panel);
}

void IMMineMsgCell::removePanel() {
    if (panel) panel->removeFromSuperview();
    panel.reset();
}
