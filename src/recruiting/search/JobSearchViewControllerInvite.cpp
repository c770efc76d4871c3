#include "recruiting/search/JobSearchViewController.h"

// Inviting from the list: the row button, the free-invitation banner and the job choice panel.

void JobSearchViewController::downClickHandlerIndexPath(ui::Button&, ui::IndexPath) {}

void JobSearchViewController::prepareInvitations() {}

void JobSearchViewController::invitationsWillAppear() {}

int JobSearchViewController::panelNumberOfRows(ui::TableView&) { return 0; }

std::shared_ptr<ui::TableViewCell> JobSearchViewController::panelCellForRow(ui::TableView&, ui::IndexPath) {
    return nullptr;
}

std::optional<double> JobSearchViewController::panelHeightForRow(ui::TableView&, ui::IndexPath) {
    return std::nullopt;
}

void JobSearchViewController::panelDidSelectRow(ui::TableView&, ui::IndexPath) {}
