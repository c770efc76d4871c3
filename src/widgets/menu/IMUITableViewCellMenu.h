#pragma once

#include "foundation/Value.h"
#include "ui/View.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class IMImageButton;

// One item of the cell menu.
class IMCellMenuItemDM {
public:
    IMCellMenuItemDM() = default;
    IMCellMenuItemDM(std::string menuId, std::string label, std::string imageUrl, fd::Value args)
        : menuId(std::move(menuId)), menuLabel(std::move(label)), menuImageUrl(std::move(imageUrl)),
          customArgs(std::move(args)) {}
    std::optional<std::string> menuId;
    std::optional<std::string> menuLabel;
    std::optional<std::string> menuImageUrl;
    bool hasPoint = false;
    bool clickHidden = true;
    fd::Value customArgs;
};

class IMUITableViewCellMenuDelegate {
public:
    virtual ~IMUITableViewCellMenuDelegate() = default;
    virtual void menuItemClick(const IMCellMenuItemDM&) {}
};

// The orange dot on a menu item's picture.
class IMCellMenuItemPoint : public ui::View {
public:
    using ui::View::View;
    std::string typeName() const override { return "IMCellMenuItemPoint"; }
    void drawContent(cairo_t* cr) const override;
};

// A panel of icon buttons for a table row, four to a line; a tap reports the item.
class IMUITableViewCellMenu : public ui::View {
public:
    explicit IMUITableViewCellMenu(std::vector<IMCellMenuItemDM> items);
    std::string typeName() const override { return "IMUITableViewCellMenu"; }
    const std::vector<IMCellMenuItemDM>& menuItems() const { return items_; }
    std::weak_ptr<IMUITableViewCellMenuDelegate> delegate;
    void menuItemClickHaner(const ui::View& button);

private:
    void createMenu(std::vector<IMCellMenuItemDM> items);
    std::vector<IMCellMenuItemDM> items_;
};
