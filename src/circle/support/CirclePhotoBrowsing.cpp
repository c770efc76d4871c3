/*
 * Wraps each address in a photo, in the given order so that the index still fits, and hands the
 * list to a new browser.
 */
#include "circle/support/CirclePhotoBrowsing.h"

#include "pictures/VzPhoto.h"
#include "pictures/VzPhotoBrowser.h"

void showCirclePhotos(const std::vector<std::string>& addresses, size_t index,
                      const std::function<std::shared_ptr<ui::ImageView>(size_t)>& sourceView) {
    std::vector<std::shared_ptr<VzPhoto>> photos;
    for (size_t i = 0; i < addresses.size(); ++i) {
        auto photo = std::make_shared<VzPhoto>();
        photo->url = addresses[i];
        // A null view is allowed and leaves the photo without a source; an empty sourceView
        // function would throw.
        if (auto view = sourceView(i)) photo->setSrcImageView(view);
        photos.push_back(photo);
    }
    auto browser = std::make_shared<VzPhotoBrowser>();
    browser->setCurrentPhotoIndex(index);
    browser->setPhotos(photos);
    browser->show();
}
