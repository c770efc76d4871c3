#pragma once

#include "posting/notes/IMUserNoteModel.h"
#include "posting/promotion/IMBusinessAccessStateView.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

#include <functional>

// One of the user's posts: title, the "显示中" badge, yesterday's views, the date and the
// paid-service icons; the open row carries the action panel under it.
class IMMineMsgCell : public ui::TableViewCell {
public:
    static constexpr double kRowHeight = 65;
    static constexpr double kPanelHeight = 97.5;

    IMMineMsgCell(ui::TableViewCellStyle style, std::string reuseIdentifier);
    std::string typeName() const override { return "IMMineMsgCell"; }

    std::shared_ptr<ui::Label> nameLb, showStatusLb, visitTimeLb, dateTimeLb;
    std::string postUrl;
    int64_t noteId = 0;
    std::shared_ptr<IMUserNoteModel> model;
    std::shared_ptr<IMBusinessAccessStateView> businessStateView;
    std::shared_ptr<ui::View> panel;  // the action panel while open

    void setModel(const std::shared_ptr<IMUserNoteModel>& note);
    // Five buttons (titles and images in order); a tap gives the button's index.
    void showPanel(const std::vector<std::string>& titles, const std::vector<std::string>& images,
                   std::function<void(int index)> handleClick);
    void removePanel();
};
