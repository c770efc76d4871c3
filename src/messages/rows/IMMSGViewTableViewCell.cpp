#include "messages/rows/IMMSGViewTableViewCell.h"

#include "base/DateAdditions.h"
#include "base/screen/FontAdditions.h"
#include "base/screen/StringSizeAdditions.h"
#include "messages/rows/IMMSGViewTableViewCellIcon.h"
#include "messages/rows/MessageRichText.h"
#include "ui/GestureRecognizer.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "widgets/IMUIUtility.h"

namespace {

ui::Color rgb(int r, int g, int b) { return ui::Color::rgba(r / 255.0, g / 255.0, b / 255.0); }

void removeAll(std::string& text, const std::string& piece) {
    for (size_t at; (at = text.find(piece)) != std::string::npos;) text.erase(at, piece.size());
}

}  // namespace

std::shared_ptr<IMMSGViewTableViewCell> IMMSGViewTableViewCell::make(const std::string& reuseIdentifier) {
    return ui::make<IMMSGViewTableViewCell>(ui::TableViewCellStyle::Subtitle, reuseIdentifier);
}

IMMSGViewTableViewCell::IMMSGViewTableViewCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
    setFrame(ui::Rect(0, 0, ui::Screen::main().bounds().width(), 70));
    cellTitleLabel = ui::make<ui::Label>();
    cellTitleLabel->setFont(FontAdditions::imNormalFont());
    cellTitleLabel->setTextColor(rgb(64, 53, 45));
    cellDetailRichLabel = ui::make<MessageRichLabel>();
    cellDetailRichLabel->setFont(FontAdditions::imSmallLevelOneFont());
    cellDetailRichLabel->setTextColor(rgb(64, 53, 45));
    cellDetailRichLabel->setHidden(true);
    cellDetailLabel = ui::make<ui::Label>();
    cellDetailLabel->setFont(FontAdditions::imSmallLevelOneFont());
    cellDetailLabel->setTextColor(rgb(153, 146, 141));
    timeLabel = ui::make<ui::Label>();
    timeLabel->setFont(ui::Font::systemFont(12));
    timeLabel->setTextColor(rgb(153, 146, 141));
    cellImageView = ui::make<IMMSGViewTableViewCellIcon>(ui::Rect(0, 0, 45, 45));
    for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{cellTitleLabel, cellDetailRichLabel, timeLabel,
                                                                          cellDetailLabel, cellImageView})
        contentView().addSubview(v);
    auto press = std::make_shared<ui::LongPressGestureRecognizer>();
    IMMSGViewTableViewCell* self = this;  // the recognizer lives and dies with this cell
    press->addAction([self](ui::GestureRecognizer& g) {
        if (g.state() == ui::GestureState::Began) self->longPressAction();
    });
    addGestureRecognizer(press);
}

std::string IMMSGViewTableViewCell::bareTitle(const std::string& title) {
    std::string t = title;
    removeAll(t, kOnline);
    removeAll(t, kOffline);
    return t;
}

void IMMSGViewTableViewCell::setItemData(std::shared_ptr<IMMSGViewTableViewCellItemData> row) {
    itemData_ = std::move(row);
    if (itemData_) {
        auto& r = *itemData_;
        std::string title = bareTitle(r.title);
        if (r.msgItemDataType == IMMSGViewTableViewCellItemData::Contact) title += r.isOnLine ? kOnline : kOffline;
        r.title = title;
        cellTitleLabel->setText(title);
        cellDetailLabel->setText(r.detail);
        cellDetailRichLabel->setRichText(r.detail);
        cellImageView->setImage(r.image);
        cellImageView->setMessageCount(r.messageCount);
        timeLabel->setText(r.time ? DateAdditions::simpleTimeFormatMsgString(*r.time) : std::string());
    }
    setNeedsLayout();
}

void IMMSGViewTableViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    double w = bounds().width(), h = bounds().height();
    ui::Rect pic = cellImageView->frame();
    cellImageView->setFrame(ui::Rect(10, (h - pic.height()) / 2, pic.width(), pic.height()));
    double screenWidth = ui::Screen::main().bounds().width();
    ui::Size title = StringSizeAdditions::imSizeWithFontForWidthLineBreakMode(
        cellTitleLabel->text(), cellTitleLabel->font(), screenWidth, cellTitleLabel->lineBreakMode());
    double x = 10 + pic.width() + 10;
    cellTitleLabel->setFrame(ui::Rect(x, 12, title.width, title.height));
    ui::Size time = StringSizeAdditions::imSizeWithFontForWidthLineBreakMode(
        timeLabel->text(), timeLabel->font(), screenWidth, timeLabel->lineBreakMode());
    timeLabel->setFrame(ui::Rect(w - time.width - 10, (h - time.height) / 2, time.width, time.height));
    ui::Rect detail(x, title.height + 12 + 5, w - pic.width() - 20 - time.width, 20);
    cellDetailLabel->setFrame(detail);
    cellDetailRichLabel->setFrame(detail);
    bool rich = itemData_ && itemData_->detail.find("<font") != std::string::npos;
    cellDetailRichLabel->setHidden(!rich);
    cellDetailLabel->setHidden(rich);
}

void IMMSGViewTableViewCell::longPressAction() {
    if (!itemData_) return;
    int32_t kind = itemData_->msgItemDataType;
    if (kind == IMMSGViewTableViewCellItemData::System || kind == IMMSGViewTableViewCellItemData::Team ||
        kind == IMMSGViewTableViewCellItemData::Visitors) {
        IMUIUtility::showFailedHintCompletionBlock(kFixedRowHint, nullptr);
        return;
    }
    if (auto d = delegate.lock()) d->deleteDataWithModel(itemData_, true);
}
