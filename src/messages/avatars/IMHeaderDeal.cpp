/*
 * Gives a user id a picture built from one of 90 numbered combinations of base picture and tint,
 * and remembers which. totalData stays complete and is indexed by number, and arrNum holds those
 * numbers in shuffled order, while arrData shrinks as random picks are taken from it. A request
 * for a uid looks for its stored number first; only an unknown uid moves curIndex on and writes a
 * row. Both kinds of request end in tinted, which recolours the base picture and cuts it to the
 * radius.
 */
#include "messages/avatars/IMHeaderDeal.h"

#include "base/screen/ImageAdditions.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/tables/misc/IMDBHeaderProxy.h"
#include "ui/Image.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>

namespace {

// The offsets sit in the alpha column, not the constant one, because processImage works on
// premultiplied pixels: the added colour shrinks with the pixel's alpha, and a fully transparent
// pixel stays zero.
IMHeaderModel::Matrix tint(float ar, float ag, float ab, float br, float bg, float bb) {
    return {ar, 0, br, 0, 0, ag, 0, bg, 0, 0, ab, 0, bb, 0, 0, 0, 0, 0, 1, 0};
}

const std::array<IMHeaderModel::Matrix, 10>& matrices() {
    // Models keep bare pointers into this array, so it has to outlive them and stay in place.
    static const std::array<IMHeaderModel::Matrix, 10> all{
        tint(0.2901f, 0.3137f, 0.5137f, 0.8588f, 0.8627f, 0.9058f),
        tint(0.5137f, 0.6705f, 0.1294f, 0.9019f, 0.9333f, 0.8274f),
        tint(0.5058f, 0.3529f, 0.6509f, 0.8941f, 0.8627f, 0.9254f),
        tint(0.8f, 0.4862f, 0.298f, 0.9607f, 0.898f, 0.8588f),
        tint(0.2117f, 0.6823f, 0.6235f, 0.8352f, 0.9372f, 0.9254f),
        tint(0.2745f, 0.6823f, 0.8705f, 0.8549f, 0.9372f, 0.9725f),
        tint(0.2745f, 0.6823f, 0.8705f, 0.8549f, 0.9372f, 0.9725f),
        tint(0.847f, 0.3333f, 0.5686f, 0.9686f, 0.8666f, 0.9137f),
        tint(0.9215f, 0.3882f, 0.149f, 0.9843f, 0.8784f, 0.8313f),
        tint(0.8941f, 0.2745f, 0.1372f, 0.9803f, 0.8549f, 0.8313f)};
    return all;
}

}  // namespace

const IMHeaderModel::Matrix& IMHeaderDeal::matrix(int j) { return matrices()[static_cast<size_t>(j)]; }

const char* IMHeaderDeal::baseName(int i) {
    // The position counts here, not the digit in the name: index 1 is msg_header9. Stored numbers
    // lead back to these positions, so reordering would change avatars that users already have.
    static const char* const names[] = {"msg_header1", "msg_header9", "msg_header2", "msg_header3", "msg_header4",
                                        "msg_header5", "msg_header6", "msg_header7", "msg_header8"};
    return names[i];
}

IMHeaderDeal& IMHeaderDeal::shareInstance() {
    static IMHeaderDeal* deal = [] {
        auto* d = new IMHeaderDeal();
        d->initData();
        return d;
    }();
    return *deal;
}

void IMHeaderDeal::initData() {
    arrData.clear();
    arrNum.clear();
    for (int i = 0; i < 9; ++i)
        for (int j = 0; j < 10; ++j) {
            arrData.push_back({&matrix(j), baseName(i)});
            // The number is also the position in totalData: i = 3 and j = 4 give 34, which is
            // msg_header3 with the fifth tint.
            arrNum.push_back(10 * i + j);
        }
    totalData = arrData;
    randomArrSortWithArr(arrNum);
}

// Seeding from the low 32 bits of the user's id makes the order repeatable, so a number read back
// from the table has the same successor after a restart. This also relies on the order going in,
// which initData makes ascending.
std::vector<int>& IMHeaderDeal::randomArrSortWithArr(std::vector<int>& numbers) {
    ::srandom(static_cast<unsigned>(static_cast<uint64_t>(IMMemMgr::sharedInstance().uid_64()) & 0xffffffffu));
    size_t n = numbers.size();
    for (size_t p = 0; p < n; ++p) {
        auto r = static_cast<size_t>(::random());
        std::swap(numbers[p], numbers[p + r % (n - p)]);
    }
    return numbers;
}

// Without a database or a stored row the answer is 0, itself a valid number, so a new user starts
// with whatever follows 0 in the shuffled order.
int IMHeaderDeal::updateLastTypeNum() {
    auto db = IMPrivateDatabaseManageObject::create();
    if (!db || !db->headerImgProxy) return 0;
    auto last = db->headerImgProxy->returnlastTypeNum();
    return last ? static_cast<int>(last->typeNum()) : 0;
}

IMHeaderModel IMHeaderDeal::returnHeaderModel() {
    if (!curIndex) curIndex = updateLastTypeNum();
    int next = arrNum.front();
    // curIndex holds a combination number, not a position in arrNum. If 34 is followed by 7 there,
    // 34 leads to 7; the last number wraps to the front, and a number out of range starts there
    // too.
    if (*curIndex >= 0 && *curIndex < static_cast<int>(arrNum.size())) {
        auto at = std::find(arrNum.begin(), arrNum.end(), *curIndex);
        if (at != arrNum.end()) next = (at + 1 == arrNum.end()) ? arrNum.front() : *(at + 1);
    }
    curIndex = next;
    return totalData[static_cast<size_t>(next)];
}

std::shared_ptr<ui::Image> IMHeaderDeal::processImage(const ui::Image& image, const IMHeaderModel::Matrix& m) {
    int w = image.pixelWidth(), h = image.pixelHeight();
    if (w <= 0 || h <= 0) return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_surface(cr, image.surface(), 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    auto clamp = [](float v) { return static_cast<uint32_t>(std::clamp(static_cast<int>(v), 0, 255)); };
    for (int y = 0; y < h; ++y) {
        // Rows are stride bytes apart, which may be more than 4 * w. ARGB32 pixels are
        // native-endian words, so the shifts hold on either byte order.
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            uint32_t px = row[x];
            float a = static_cast<float>(px >> 24), r = static_cast<float>((px >> 16) & 0xff),
                  g = static_cast<float>((px >> 8) & 0xff), b = static_cast<float>(px & 0xff);
            float in[4] = {r, g, b, a};
            uint32_t out[4];
            // Opaque black under the first tint gives red 0.8588 * 255 = 218.99, cut to 218;
            // opaque white gives 292.97, limited to 255.
            for (int k = 0; k < 4; ++k)
                out[k] = clamp(m[k * 5] * in[0] + m[k * 5 + 1] * in[1] + m[k * 5 + 2] * in[2] + m[k * 5 + 3] * in[3] +
                               m[k * 5 + 4]);
            row[x] = (out[3] << 24) | (out[0] << 16) | (out[1] << 8) | out[2];
        }
    }
    cairo_surface_mark_dirty(surface);
    auto result = ui::Image::fromSurface(surface, image.scale());
    cairo_surface_destroy(surface);
    return result;
}

IMHeaderModel IMHeaderDeal::rendomSelect() {
    // Refilling first also keeps size() - 1 from wrapping below zero. initData rebuilds arrNum
    // too, but in the same order for the same user.
    if (arrData.empty()) initData();
    static std::random_device device;
    std::uniform_int_distribution<size_t> pick(0, arrData.size() - 1);
    size_t at = pick(device);
    IMHeaderModel model = arrData[at];
    arrData.erase(arrData.begin() + static_cast<std::ptrdiff_t>(at));
    return model;
}

std::shared_ptr<ui::Image> IMHeaderDeal::tinted(const IMHeaderModel& model, float radius) {
    auto base = ui::Image::named(model.imgName);
    if (!base || !model.typeFloat) return nullptr;
    auto image = processImage(*base, *model.typeFloat);
    if (!image) return nullptr;
    return ImageAdditions::cutImageWithRadius(*image, static_cast<int>(radius));
}

std::shared_ptr<ui::Image> IMHeaderDeal::createHeaderTypeWithRauids(float radius) { return tinted(rendomSelect(), radius); }

std::shared_ptr<ui::Image> IMHeaderDeal::createHeaderTypeWithRauidsAndUid(float radius, const std::string& uid) {
    if (auto row = selectDataWithUid(uid)) {
        int64_t n = row->typeNum();
        // The table is ours, but a number outside the combinations must not index them.
        if (n < 0 || n >= static_cast<int64_t>(totalData.size())) return createHeaderImg();
        return tinted(totalData[static_cast<size_t>(n)], radius);
    }
    // This call has to come first: it sets curIndex, which is then stored as the uid's number. The
    // picture is returned even if the insert fails.
    IMHeaderModel model = returnHeaderModel();
    IMDBHeaderObject row;
    row.uid = uid;
    row.setTypeNum(*curIndex);
    insertWithModel(row);
    return tinted(model, radius);
}

std::shared_ptr<ui::Image> IMHeaderDeal::createHeaderImg() { return ui::Image::named("im_msg_resume_icon"); }

std::shared_ptr<ui::Image> IMHeaderDeal::createOfflineHeaderImg() { return ui::Image::named("im_msg_closeresume_icon"); }

std::shared_ptr<IMDBHeaderObject> IMHeaderDeal::selectDataWithUid(const std::string& uid) {
    if (uid.empty()) return nullptr;
    auto db = IMPrivateDatabaseManageObject::create();
    if (!db || !db->headerImgProxy) return nullptr;
    return db->headerImgProxy->selectInfoFromTableWithUid(uid);
}

bool IMHeaderDeal::insertWithModel(IMDBHeaderObject& row) {
    auto db = IMPrivateDatabaseManageObject::create();
    return db && db->headerImgProxy && db->headerImgProxy->insertTableWithModel(row);
}

void IMHeaderDeal::resetForTesting() {
    curIndex.reset();
    initData();
}
