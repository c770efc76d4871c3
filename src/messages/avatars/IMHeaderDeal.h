#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class IMDBHeaderObject;
namespace ui {
class Image;
}

// One default-avatar combination: a base picture and one of ten colour matrices (4 x 5, rows
// new red, green, blue, alpha; columns old red, green, blue, alpha, constant).
struct IMHeaderModel {
    using Matrix = std::array<float, 20>;
    const Matrix* typeFloat = nullptr;
    std::string imgName;
};

// Default avatars: 9 base pictures x 10 tints. A user id gets the next combination of an
// order shuffled once per logged-in user and keeps it (headerimgtable); random picks are drawn
// without repetition. Main thread, apart from the first shareInstance().
class IMHeaderDeal {
public:
    static IMHeaderDeal& shareInstance();

    void initData();
    std::vector<int>& randomArrSortWithArr(std::vector<int>& numbers);
    IMHeaderModel returnHeaderModel();
    static std::shared_ptr<ui::Image> processImage(const ui::Image& image, const IMHeaderModel::Matrix& matrix);
    IMHeaderModel rendomSelect();
    std::shared_ptr<ui::Image> createHeaderTypeWithRauids(float radius);
    std::shared_ptr<ui::Image> createHeaderTypeWithRauidsAndUid(float radius, const std::string& uid);
    static std::shared_ptr<ui::Image> createHeaderImg();
    static std::shared_ptr<ui::Image> createOfflineHeaderImg();
    std::shared_ptr<IMDBHeaderObject> selectDataWithUid(const std::string& uid);
    bool insertWithModel(IMDBHeaderObject& row);
    int updateLastTypeNum();

    static const IMHeaderModel::Matrix& matrix(int j);
    static const char* baseName(int i);

    std::vector<IMHeaderModel> arrData;
    std::vector<IMHeaderModel> totalData;
    std::vector<int> arrNum;
    std::optional<int> curIndex;

    void resetForTesting();

private:
    IMHeaderDeal() = default;
    std::shared_ptr<ui::Image> tinted(const IMHeaderModel& model, float radius);
};
