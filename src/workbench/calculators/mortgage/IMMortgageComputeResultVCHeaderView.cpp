/*
 * Lays the given text lines out as a two-column grid of labels and sizes itself to hold them.
 */
#include "workbench/calculators/mortgage/IMMortgageComputeResultVCHeaderView.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "ui/Label.h"

void IMMortgageComputeResultVCHeaderView::initHeaderViewWithArr(const std::vector<std::string>& lines) {
    const double width = frame().width(), column = width / 2;
    // The height counts full pairs, so the number of lines must be even: six give three bands, 90
    // points. The constructor leaves the height at 0 until this runs.
    setFrame(ui::Rect(0, 0, width, static_cast<double>(lines.size() / 2) * kBandHeight));
    setBackgroundColor(ui::Color::rgba(224.0 / 255, 243.0 / 255, 249.0 / 255));
    for (size_t i = 0; i < lines.size(); ++i) {
        auto label = ui::make<ui::Label>(
            ui::Rect(static_cast<double>(i % 2) * column + 10, static_cast<double>(i / 2) * kBandHeight, column - 10,
                     kBandHeight));
        label->setFont(FontAdditions::imSmallBoldFont());
        label->setTextColor(ColorAdditions::imGrayColor());
        label->setText(lines[i]);
        addSubview(label);
    }
}
