#include "tests/support/ScenarioRun.h"

#include "ui/Image.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The sizes ("WxH") of the pictures of their own that the dump's image views draw under a view
// whose class name ends in `holder`.
std::vector<std::string> picturesUnder(const std::vector<std::string>& lines, const std::string& holder) {
    std::vector<std::string> found;
    size_t holderDepth = std::string::npos;
    for (const auto& line : lines) {
        const size_t depth = line.find_first_not_of(' ');
        if (depth == std::string::npos) continue;
        if (holderDepth != std::string::npos && depth <= holderDepth) holderDepth = std::string::npos;
        const size_t type = line.find(" (", depth);
        if (type != std::string::npos && type - depth >= holder.size() &&
            line.compare(type - holder.size(), holder.size(), holder) == 0)
            holderDepth = depth;
        const size_t image = line.find(") image ");
        if (holderDepth != std::string::npos && image != std::string::npos && line[image + 8] != '"')
            found.push_back(line.substr(image + 8));
    }
    return found;
}

}  // namespace

// demo's company editor: a camera photo, turned in the photo editor and saved, comes back turned
// when the editor opens again, drawn from the picture host the upload named, with no
// "公司照片加载失败".
TEST(PhotosScenario, ASavedCompanyPhotoShowsWhenTheEditorOpensAgain) {
    const ScenarioRun run = runScenario("tests/mine/photos.scenario", "photos", [](const std::filesystem::path& dir) {
        const auto png = ui::Image::filled({300, 200}, 1, ui::Color::rgba(0.2, 0.4, 0.9))->pngData();
        std::ofstream(dir / "office.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
    });
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    EXPECT_EQ(run.said.find("公司照片加载失败"), std::string::npos) << run.said;
    const auto pictures = picturesUnder(run.dumpLines(0), "DragGridItemView");
    ASSERT_EQ(pictures.size(), 1u) << run.nthDump(0);
    // The camera's 300 x 200 picture turned a quarter in the photo editor, as the editor sent it.
    int width = 0, height = 0;
    ASSERT_EQ(std::sscanf(pictures[0].c_str(), "%dx%d", &width, &height), 2) << pictures[0];
    EXPECT_EQ(width * 3, height * 2) << pictures[0];
    expectScreenshots(run, {"company-photos-again.png"});
}
