#pragma once

#include "photos/PhotoAsset.h"
#include "photos/PhotoLibrary.h"
#include "ui/Image.h"

#include <memory>
#include <string>
#include <vector>

class IMAlbumModel;

class IMAlbumModelDelegate {
public:
    virtual ~IMAlbumModelDelegate() = default;
    virtual void albumModelLoadAssetsGroupSuccessAndAssetsGroups(IMAlbumModel&,
                                                                 const std::vector<std::shared_ptr<photos::AssetsGroup>>&) = 0;
    virtual void albumModelLoadAssetsGroupFailureAndError(IMAlbumModel&, const photos::LibraryError&) = 0;
};

// One album as the list shows it.
class IMAssetsGroup {
public:
    std::string name;
    size_t count = 0;
    std::shared_ptr<ui::Image> cover;
    std::shared_ptr<photos::AssetsGroup> group;
};

// Loads the non-empty albums of several group types at once and reports them together.
class IMAlbumModel : public std::enable_shared_from_this<IMAlbumModel> {
public:
    unsigned filterType = 0;  // 0 all assets, 1 photos, 2 videos
    std::weak_ptr<IMAlbumModelDelegate> delegate;
    photos::PhotoLibrary& assetsLibrary = photos::PhotoLibrary::shared();

    void loadAssetsGroupWithGroupTypes(const std::vector<int>& types);
    static photos::AssetsFilter assetsFilterWithFilterType(unsigned type);
};
