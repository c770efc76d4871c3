/*
 * Builds a screen that shows a strip with one heading above a plain table of texts. The factory
 * stores the title, rows and heading before the view loads; viewDidLoad then lays out both parts
 * and makes the screen itself the table's data source and delegate, so the table asks it for the
 * row count, row height and cells.
 */
#include "customers/messages/IMSendGlobleMsgAddtionViewCtr.h"

#include "base/screen/ColorAdditions.h"
#include "customers/messages/IMSendMsgAddtionCell.h"
#include "ui/Label.h"
#include "ui/Screen.h"

std::shared_ptr<IMSendGlobleMsgAddtionViewCtr> IMSendGlobleMsgAddtionViewCtr::initWithCustomTitleResourceArrSourceString(
    const std::string& title, std::vector<std::string> rows, std::string heading) {
    auto screen = std::make_shared<IMSendGlobleMsgAddtionViewCtr>();
    screen->setTitle(title);
    screen->sourceArr = std::move(rows);
    screen->sourceString = std::move(heading);
    return screen;
}

void IMSendGlobleMsgAddtionViewCtr::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    const ui::Size screen = ui::Screen::main().size();
    const ui::Rect bounds(0, 0, screen.width, screen.height - 64);
    // The list starts under the band, so the heading stays readable.
    auto table = ui::make<ui::TableView>(ui::Rect(0, kBandHeight, bounds.width(), bounds.height() - 48),
                                         ui::TableViewStyle::Plain);
    table->showsVerticalScrollIndicator = false;
    table->showsHorizontalScrollIndicator = false;
    auto self = std::static_pointer_cast<IMSendGlobleMsgAddtionViewCtr>(shared_from_this());
    // Each pointer shares ownership with self but points at the matching base class, which the
    // table needs because the screen inherits several bases.
    table->dataSource = std::shared_ptr<ui::TableViewDataSource>(self, static_cast<ui::TableViewDataSource*>(this));
    table->setDelegate(std::shared_ptr<ui::TableViewDelegate>(self, static_cast<ui::TableViewDelegate*>(this)));

    auto band = ui::make<ui::View>(ui::Rect(0, 0, bounds.width(), kBandHeight));
    band->setBackgroundColor(ColorAdditions::imMidLightBkgColor());
    auto heading = ui::make<ui::Label>(ui::Rect(10, 3, 280, 25));
    heading->setText(sourceString);
    band->addSubview(heading);
    view()->addSubview(band);
    view()->addSubview(table);
    aboveV = band;
    mainTab = table;
}

std::shared_ptr<ui::TableViewCell> IMSendGlobleMsgAddtionViewCtr::cellForRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
    auto cell = ui::make<IMSendMsgAddtionCell>(ui::TableViewCellStyle::Default, "");
    // at throws std::out_of_range for a row outside sourceArr; numberOfRowsInSection gives the
    // table its size, so rows within that count are found.
    cell->textLabel->setText(sourceArr.at(static_cast<size_t>(path.row)));
    return cell;
}
