#pragma once

#include "ui/Image.h"
#include "ui/ViewController.h"

#include <memory>
#include <string>

namespace ui {

class ImagePickerController;

enum class ImagePickerSourceType { PhotoLibrary, Camera, SavedPhotosAlbum };

// What a finished pick hands over.
struct ImagePickerInfo {
    std::string mediaType;  // "public.image" for a picture
    std::shared_ptr<Image> originalImage;
    std::shared_ptr<Image> editedImage;
};

class ImagePickerControllerDelegate {
public:
    virtual ~ImagePickerControllerDelegate() = default;
    virtual void didFinishPickingMediaWithInfo(ImagePickerController&, const ImagePickerInfo&) {}
    virtual void imagePickerControllerDidCancel(ImagePickerController&) {}
};

// Stand-in for the system picture picker: a screen the caller presents; a test plays the
// person (pick or cancel). Which sources the device has is set by tests (all by default).
class ImagePickerController : public ViewController {
public:
    std::string typeName() const override { return "ImagePickerController"; }
    static bool isSourceTypeAvailable(ImagePickerSourceType type);
    static void setSourceTypeAvailable(ImagePickerSourceType type, bool available);

    ImagePickerSourceType sourceType = ImagePickerSourceType::PhotoLibrary;
    bool allowsEditing = false;
    std::weak_ptr<ImagePickerControllerDelegate> delegate;

    // ---- the person's part (tests)
    void pick(const ImagePickerInfo& info);
    void cancel();
};

}  // namespace ui
