/*
 * Declares a screen whose texts come from public fields, so the fields must be filled before the
 * view loads and the table asks for rows.
 */
#pragma once

#include "ui/TableView.h"
#include "widgets/IMBaseViewController.h"

#include <memory>
#include <string>
#include <vector>

// A heading line over a list of texts; a tap on a row does nothing.
class IMSendGlobleMsgAddtionViewCtr : public IMBaseViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    static constexpr double kBandHeight = 40;
    static constexpr double kRowHeight = 60;

    static std::shared_ptr<IMSendGlobleMsgAddtionViewCtr> initWithCustomTitleResourceArrSourceString(
        const std::string& title, std::vector<std::string> rows, std::string heading);
    std::string typeName() const override { return "IMSendGlobleMsgAddtionViewCtr"; }
    void viewDidLoad() override;

    int numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(sourceArr.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return kRowHeight; }

    // viewDidLoad reads this once, so a later change does not reach the heading label.
    std::string sourceString;
    std::vector<std::string> sourceArr;
    // Weak, because the view tree holds the band; lock gives null before viewDidLoad has run.
    std::weak_ptr<ui::View> aboveV;
    std::weak_ptr<ui::TableView> mainTab;
};
