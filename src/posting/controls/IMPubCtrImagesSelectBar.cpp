/*
 * Turns the picture bar's images into a form value and back, and builds the kind whose factory
 * makes the bar and ties it to the form host's delegate. defaultValue and setDefaultValue share
 * the same three keys, so a key renamed in one must be renamed in the other.
 */
#include "posting/controls/IMPubCtrImagesSelectBar.h"

#include "base/ValueReading.h"
#include "ui/Screen.h"

fd::Value IMPubCtrImagesSelectBar::defaultValue() const {
    fd::Value pictures = fd::Value::array();
    // Null images are skipped, so the list can be shorter than imgArray().
    for (const auto& image : imgArray())
        if (image)
            pictures.push_back(
                {{"imageUrl", image->imageUrl}, {"imgName", image->imgName}, {"pictureSource", image->pictureSource}});
    return pictures;
}

void IMPubCtrImagesSelectBar::setDefaultValue(const fd::Value& value) {
    // A value that is not an array leaves the bar's pictures as they are; an empty array replaces
    // them with none.
    if (!value.is_array()) return;
    std::vector<std::shared_ptr<IMUploadableImage>> images;
    for (const auto& entry : value) {
        if (!entry.is_object()) continue;
        auto image = std::make_shared<IMUploadableImage>();
        if (entry.contains("imageUrl")) image->imageUrl = ValueReading::description(entry.at("imageUrl"));
        if (entry.contains("imgName")) image->imgName = ValueReading::description(entry.at("imgName"));
        // An entry without a source counts as Remote, so {"imageUrl": "a"} alone still yields a
        // usable source.
        image->pictureSource = entry.contains("pictureSource") ? ValueReading::intValue(entry.at("pictureSource"))
                                                               : IMUploadableImage::Remote;
        images.push_back(image);
    }
    setImages(images);
}

IMPubControlKind IMPubCtrImagesSelectBar::kind() {
    IMPubControlKind kind;
    kind.name = "IMPubCtrImagesSelectBar";
    kind.create = [](const IMPublishItemModel&, IMPubFormHost& host) -> std::shared_ptr<IMPubControlProtocol> {
        auto bar = ui::make<IMPubCtrImagesSelectBar>(ui::Rect(0, 0, ui::Screen::main().bounds().width(), 0));
        bar->delegate = host.formImagesSelectBarDelegate();
        return bar;
    };
    kind.properties["imageNumber"] = {true, [](IMPubControlProtocol& c, const fd::Value& v) {
                                          static_cast<IMPubCtrImagesSelectBar&>(c).imageNumber = ValueReading::intValue(v);
                                      }};
    return kind;
}
