/*
 * Lets a form read and set the chosen pictures as one value: an array of objects with
 * "imageSource" and "sourceUrl". Reading walks the grid's item views and writing replaces the
 * grid's items, so a value that was read can be given back later.
 */
#include "posting/controls/IMPubCtrImagesChooseView.h"

#include "base/ValueReading.h"
#include "ui/Screen.h"

fd::Value IMPubCtrImagesChooseView::defaultValue() const {
    fd::Value pictures = fd::Value::array();
    auto grid = imageListView();
    // Without a grid the answer is an empty array, not null, so the form sees a control that has
    // no pictures.
    if (!grid) return pictures;
    for (const auto& view : grid->itemViews()) {
        auto item = std::dynamic_pointer_cast<IMImageDragGridItem>(view ? view->itemData() : nullptr);
        if (item) pictures.push_back({{"imageSource", item->imageSource}, {"sourceUrl", item->sourceUrl}});
    }
    return pictures;
}

void IMPubCtrImagesChooseView::setDefaultValue(const fd::Value& value) {
    auto grid = imageListView();
    // Anything but an array leaves the pictures as they are, whereas an empty array hands the grid
    // an empty list.
    if (!grid || !value.is_array()) return;
    std::vector<std::shared_ptr<IMDragGridItem>> items;
    for (const auto& entry : value) {
        if (!entry.is_object()) continue;
        auto item = std::make_shared<IMImageDragGridItem>();
        // A missing key leaves the new item's own default in place; entries that aren't objects
        // were skipped above.
        if (entry.contains("imageSource")) item->imageSource = ValueReading::intValue(entry.at("imageSource"));
        if (entry.contains("sourceUrl")) item->sourceUrl = ValueReading::description(entry.at("sourceUrl"));
        items.push_back(item);
    }
    grid->setItems(items);
}

IMPubControlKind IMPubCtrImagesChooseView::kind() {
    IMPubControlKind kind;
    kind.name = "IMPubCtrImagesChooseView";
    kind.create = [](const IMPublishItemModel&, IMPubFormHost&) -> std::shared_ptr<IMPubControlProtocol> {
        // Starts as wide as the screen and with no height.
        return IMImageChooseView::make<IMPubCtrImagesChooseView>(ui::Rect(0, 0, ui::Screen::main().bounds().width(), 0));
    };
    kind.properties["maxImageCount"] = {true, [](IMPubControlProtocol& c, const fd::Value& v) {
                                            // The limit is raised to at least 0 before the cast,
                                            // since -1 would turn into a huge unsigned number. The
                                            // cast of the control relies on this entry being used
                                            // only on controls of this kind.
                                            static_cast<IMPubCtrImagesChooseView&>(c).setMaxImageCount(
                                                static_cast<size_t>(std::max<int64_t>(0, ValueReading::longLongValue(v))));
                                        }};
    return kind;
}
