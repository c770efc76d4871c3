/*
 * Builds the rows of the result table from labels that are measured first and then placed by hand.
 * The two static builders each make a cell and fill its content view: one for a single value with
 * its unit, the other for a title above several month lines. Text runs from the left, each label
 * starting where the previous one ends, while the unit sits in a fixed box at the right edge.
 */
#include "workbench/calculators/mortgage/IMMortgageComputeResultVCCell.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "foundation/TextFormat.h"
#include "ui/Label.h"
#include "workbench/calculators/mortgage/IMMortgageResultModel.h"

namespace {
constexpr double kMortgageResultLeft = 15, kMortgageResultUnitWidth = 40;

std::shared_ptr<ui::Label> labelOf(const std::string& text, ui::Color color) {
    auto label = ui::make<ui::Label>();
    label->setFont(FontAdditions::imNormalFont());
    label->setTextColor(color);
    label->setText(text);
    // Fits the frame to the text now, because placeInBand reads the size from the frame.
    label->sizeToFit();
    return label;
}

// Text, then the next label right after it, vertically centred in a band of `height`.
void placeInBand(ui::View& parent, ui::Label& label, double x, double y, double height) {
    // Keeps the fitted size and moves only the origin: a label 20 high in a band of 44 lands 12
    // below the band's top.
    const ui::Size size = label.frame().size;
    label.setFrame(ui::Rect(x, y + (height - size.height) / 2, size.width, size.height));
    parent.addSubview(label.shared_from_this());
}

std::shared_ptr<ui::Label> unitLabel(const std::string& unit, double width, double y, double height) {
    auto label = labelOf(unit, ColorAdditions::imDarkGrayColor());
    label->setTextAlignment(ui::TextAlignment::Right);
    // Replaces the fitted frame by a fixed box: at width 375 it runs from 320 to 360, so units
    // line up from row to row.
    label->setFrame(ui::Rect(width - kMortgageResultLeft - kMortgageResultUnitWidth, y, kMortgageResultUnitWidth, height));
    return label;
}
}  // namespace

IMMortgageComputeResultVCCell::IMMortgageComputeResultVCCell(double width)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, ""), width_(width) {
    selectionStyle = ui::TableViewCellSelectionStyle::None;
}

std::shared_ptr<IMMortgageComputeResultVCCell> IMMortgageComputeResultVCCell::initWithTitleAndDetailAndUnit(
    const std::string& title, const std::string& detail, const std::string& unit, double width) {
    auto cell = ui::make<IMMortgageComputeResultVCCell>(width);
    auto& content = cell->contentView();
    auto titleLabel = labelOf(title, ColorAdditions::imDarkGrayColor());
    placeInBand(content, *titleLabel, kMortgageResultLeft, 0, 44);
    auto value = labelOf(detail, ui::Color::orange());
    // The title must be placed before this, as its maxX gives the value's start, 5 points further
    // on.
    placeInBand(content, *value, titleLabel->frame().maxX() + 5, 0, 44);
    content.addSubview(unitLabel(unit, width, 0, 44));
    return cell;
}

std::shared_ptr<IMMortgageComputeResultVCCell> IMMortgageComputeResultVCCell::initCellViewWithModelAndTitle(
    const IMMortgageResultModel& model, const std::string& title, double width) {
    auto cell = ui::make<IMMortgageComputeResultVCCell>(width);
    const auto& months = model.monthMoneyArr;
    // The loop below reads exactly four payments, so another count returns the cell still blank.
    if (months.size() != 4) return cell;
    auto& content = cell->contentView();
    auto titleLabel = labelOf(title, ColorAdditions::imDarkGrayColor());
    placeInBand(content, *titleLabel, kMortgageResultLeft, 0, kTitleHeight);
    const int n = static_cast<int>(model.mortgageMonths);
    // The record holds payments for the first two and last two months only; with 240 months the
    // lines are numbered 1, 2, 239 and 240.
    const int numbers[] = {1, 2, n - 1, n};
    double y = kTitleHeight;
    for (size_t i = 0; i < 4; ++i) {
        // The dots take a line of their own between the second and third payment. The lines start
        // at 40 and 65, the dots at 90, the last two at 115 and 140, and the block ends at 165.
        if (i == 2) {
            auto dots = labelOf("...", ui::Color::orange());
            placeInBand(content, *dots, kMortgageResultLeft, y, kLineHeight);
            y += kLineHeight;
        }
        auto line = cell->returnRowViewWithMoneyAndMonthNum(months[i], numbers[i]);
        line->setFrame(ui::Rect(0, y, width, kLineHeight));
        content.addSubview(line);
        y += kLineHeight;
    }
    return cell;
}

std::shared_ptr<ui::View> IMMortgageComputeResultVCCell::returnRowViewWithMoneyAndMonthNum(double money,
                                                                                           int month) const {
    // The line is laid out from its own origin with the cell's stored width; the caller then moves
    // it to its y.
    auto line = ui::make<ui::View>(ui::Rect(0, 0, width_, kLineHeight));
    auto amount = labelOf(fd::format("%.2f", money), ui::Color::orange());
    placeInBand(*line, *amount, kMortgageResultLeft, 0, kLineHeight);
    auto number = labelOf(fd::format("第%d月", month), ColorAdditions::imDarkGrayColor());
    placeInBand(*line, *number, amount->frame().maxX() + 5, 0, kLineHeight);
    line->addSubview(unitLabel("元", width_, 0, kLineHeight));
    return line;
}
