#pragma once

#include "photos/PhotoAsset.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class PqImagePickerController;
class PqIPCAssetsController;

// Every method is optional: an answer of none means the delegate does not implement it and
// the default applies; the reports are no-ops by default.
class PqImagePickerControllerDelegate {
public:
    virtual ~PqImagePickerControllerDelegate() = default;
    // Device 0 is a pad, 1 anything else.
    virtual std::optional<int> pqImagePickerControllerNumberOfItemsPerRowForDeviceAndInterfaceOrientation(
        PqImagePickerController&, int device, int orientation) { return std::nullopt; }
    // 0: a tick beyond the maximum is refused; 1: a new tick clears the others (single mode).
    virtual std::optional<int> selectionBehaviorInSingleSelectionModeForPqImagePickerController(PqImagePickerController&) {
        return std::nullopt;
    }
    virtual std::optional<bool> pqImagePickerControllerShouldDisplaySelectionInformationInSelectionMode(
        PqImagePickerController&, int mode) { return std::nullopt; }
    virtual std::optional<bool> pqImagePickerControllerShouldShowToolbarForManagingTheSelectionInSelectionMode(
        PqImagePickerController&, int mode) { return std::nullopt; }
    virtual void pqImagePickerControllerDidFinishPickingMediaWithInfo(PqImagePickerController&,
                                                                      const std::vector<std::shared_ptr<photos::Asset>>&) {}
    virtual void pqImagePickerControllerDidFail(PqImagePickerController&, const std::optional<std::string>& error) {}
    // True when the delegate opens the camera after the picker.
    virtual bool goPublishCameraAftDelay() { return false; }
};

// Ticks photos of the saved-photos album, up to a maximum, and returns the chosen assets.
class PqImagePickerController : public ui::NavigationController {
public:
    using FinishBlock = std::function<void(const std::vector<std::shared_ptr<photos::Asset>>&)>;
    using FailBlock = std::function<void(const std::optional<std::string>&)>;

    PqImagePickerController(std::weak_ptr<PqImagePickerControllerDelegate> delegate, FailBlock failure,
                            FinishBlock success, uint64_t maximum, bool changeStatusBarStyle,
                            std::vector<std::any> toolbarItems, bool savedPhotosOnTop);
    PqImagePickerController() : PqImagePickerController({}, {}, {}, 0, true, {}, true) {}
    std::string typeName() const override { return "PqImagePickerController"; }

    std::weak_ptr<PqImagePickerControllerDelegate> delegate;
    FinishBlock didFinishBlock;
    FailBlock didFailBlock;
    uint64_t maximumNumberOfPhotosToBeSelected = 0;
    std::vector<std::any> toolbarItemsForManagingTheSelection;
    std::vector<std::shared_ptr<photos::Asset>> selection;
    std::vector<std::any> AddedImageArr;
    bool shouldShowSavedPhotosOnTop = true;
    bool shouldChangeStatusBarStyle() const { return changeStatusBar_; }
    void setShouldChangeStatusBarStyle(bool change);
    int selectionMode() const { return maximumNumberOfPhotosToBeSelected == 1 ? 0 : 1; }

    // The albums, loaded on first use.
    const std::vector<std::shared_ptr<photos::AssetsGroup>>& assetsGroups();
    void viewDidLoad() override;

    void didFinishPickingAssets(const std::vector<std::shared_ptr<photos::Asset>>& assets);
    void didCancelPickingAssets();
    void didFail(const std::optional<std::string>& error);
    void goPublishCamera();

    // The ticks of every grid item together; never below 0.
    static unsigned sharedSelectionCount();
    static void changeSharedSelectionCount(int delta);
    static void resetSharedSelectionCount();

    std::shared_ptr<PqIPCAssetsController> gridController() const;

private:
    void loadGroups();
    std::vector<std::shared_ptr<photos::AssetsGroup>> groups_;
    bool groupsStarted_ = false;
    bool changeStatusBar_ = false;
    ui::StatusBarStyle oldStatusBarStyle_ = ui::StatusBarStyle::Default;
};
