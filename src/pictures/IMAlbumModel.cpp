/*
 * Collects albums from several enumerations into one result for the delegate. Each requested type
 * gets its own enumeration, and their callbacks share one heap record that outlives the call. A
 * null group ends one type, and the list goes out when the ended types equal the requested ones.
 */
#include "pictures/IMAlbumModel.h"

photos::AssetsFilter IMAlbumModel::assetsFilterWithFilterType(unsigned type) {
    switch (type) {
    case 1: return photos::AssetsFilter::Photos;
    case 2: return photos::AssetsFilter::Videos;
    // Zero and unknown values alike mean no filtering.
    default: return photos::AssetsFilter::All;
    }
}

void IMAlbumModel::loadAssetsGroupWithGroupTypes(const std::vector<int>& types) {
    struct Shared {
        std::vector<std::shared_ptr<photos::AssetsGroup>> groups;
        size_t finished = 0;
    };
    auto shared = std::make_shared<Shared>();
    // Weak, so a pending enumeration does not keep the model alive; late callbacks then return
    // without effect.
    std::weak_ptr<IMAlbumModel> weak = shared_from_this();
    size_t expected = types.size();
    for (int type : types) {
        assetsLibrary.enumerateGroupsWithTypes(
            type,
            [weak, shared, expected](std::shared_ptr<photos::AssetsGroup> group) {
                auto self = weak.lock();
                if (!self) return;
                if (group) {
                    // The filter goes on before the count is read, so a group without matching
                    // assets is left out.
                    group->setAssetsFilter(assetsFilterWithFilterType(self->filterType));
                    if (group->numberOfAssets() > 0) shared->groups.push_back(group);
                } else {
                    ++shared->finished;
                }
                // With three types, the first two nulls raise finished to 1 and 2, and the third
                // makes it 3 and sends the list.
                if (shared->finished == expected)
                    if (auto d = self->delegate.lock()) d->albumModelLoadAssetsGroupSuccessAndAssetsGroups(*self, shared->groups);
            },
            [weak](const photos::LibraryError& error) {
                auto self = weak.lock();
                if (!self) return;
                if (auto d = self->delegate.lock()) d->albumModelLoadAssetsGroupFailureAndError(*self, error);
            });
    }
}
