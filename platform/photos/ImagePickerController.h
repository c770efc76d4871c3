#pragma once

#include "photos/PhotoAsset.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"

#include <memory>
#include <string>

namespace photos {

enum class ImagePickerSourceType { PhotoLibrary, Camera, SavedPhotosAlbum };

// What the picker hands back: "public.image" or "public.movie", the picture as taken and,
// with editing on, the cropped one.
struct MediaInfo {
    std::string mediaType;
    std::shared_ptr<ui::Image> originalImage;
    std::shared_ptr<ui::Image> editedImage;
    std::string referenceURL;
};

class ImagePickerController;

class ImagePickerControllerDelegate {
public:
    virtual ~ImagePickerControllerDelegate() = default;
    virtual void imagePickerControllerDidFinishPickingMediaWithInfo(ImagePickerController&, const MediaInfo&) {}
    // Without an answer of its own the picker dismisses itself, animated.
    virtual bool imagePickerControllerDidCancel(ImagePickerController&) { return false; }
};

// The camera's stand-in: whether there is one, and what it photographs next (set by tests
// and by the runner's scenario).
class CameraSimulator {
public:
    static void setAvailable(bool available);
    static bool isAvailable();
    static void setNextPicture(std::shared_ptr<ui::Image> picture, std::string mediaType = "public.image");
    static std::shared_ptr<ui::Image> nextPicture();
    static std::string nextMediaType();
    static void resetForTesting();
};

// The system's picture picker: the camera takes the simulator's picture when "拍照" is
// tapped; the library sources show the saved photos and pick the one tapped. With editing on
// the edited picture is the middle square, as the platform's crop offers it first.
class ImagePickerController : public ui::NavigationController {
public:
    ImagePickerController();
    std::string typeName() const override { return "ImagePickerController"; }

    static bool isSourceTypeAvailable(ImagePickerSourceType type);

    ImagePickerSourceType sourceType = ImagePickerSourceType::PhotoLibrary;
    bool allowsEditing = false;
    std::weak_ptr<ImagePickerControllerDelegate> delegate;

    void takePicture();
    void pickAsset(const Asset& asset);
    void cancel();

    void viewDidLoad() override;

private:
    void deliver(MediaInfo info);
};

}  // namespace photos
