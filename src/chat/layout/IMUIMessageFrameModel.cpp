/*
 * Works out where a conversation row's time, bubble and bottom edge lie, before any view exists.
 * setMessage measures the content by contentType, and for bell cards by their type, giving a width
 * K and height L; the shared end of the method pads these into contentF_ and derives the row
 * height. Content types 7 and 9 and bell type "20" fill the row and return early with their own
 * height. The cell draws with the same fonts, widths and paddings, so a change on one side needs
 * the same change on the other.
 */
#include "chat/layout/IMUIMessageFrameModel.h"

#include "base/screen/FontAdditions.h"
#include "base/screen/StringSizeAdditions.h"
#include "chat/layout/ChatFileName.h"
#include "chat/layout/IMRichTextLabel.h"
#include "chat/model/IMChatBaseStaticModel.h"
#include "chat/model/IMUIMessageBellModel.h"
#include "chat/model/IMUIMessageModel.h"
#include "storage/files/IMLocalFileManager.h"
#include "ui/Image.h"
#include "ui/Screen.h"
#include "ui/TextLayout.h"
#include "chat/support/ChatBasics.h"

#include <algorithm>
#include <string>
#include <unordered_map>

namespace {

ui::Size systemSize(const std::string& text, const ui::Font& font, double width) {
    return StringSizeAdditions::imSizeWithFontConstrainedToSize(text, font, ui::Size{width, ui::kUnbounded});
}

double bottom(const ui::Rect& r) { return r.origin.y + r.size.height; }

}  // namespace

ui::Size IMUIMessageFrameModel::optimumSizeRectFont(const std::string& text, const ui::Rect& rect,
                                                    const ui::Font& font) {
    // Sizes already measured, by text, font and width: a conversation shows the same short
    // texts again and again, and laying a text out costs far more than finding it here.
    constexpr size_t kMostKept = 512;
    // Each thread has its own map, so no lock is needed.
    thread_local std::unordered_map<std::string, ui::Size> kept;
    std::string key = text;
    // The separator keeps text and family apart, so "ab" with "c" and "a" with "bc" get different
    // keys. The numbers go in as raw bytes, which keeps 255 and 255.5 distinct without rounding. A
    // further font property that affects the measure would have to join the key.
    key.push_back('\0');
    key += font.family;
    for (double v : {font.pointSize, font.bold ? 1.0 : 0.0, rect.size.width, rect.size.height})
        key.append(reinterpret_cast<const char*>(&v), sizeof v);
    if (auto it = kept.find(key); it != kept.end()) return it->second;
    IMRichTextLabel label;
    label.setFont(font);
    label.setRichText(text);
    label.setFrame(rect);
    const ui::Size size = label.optimumSize(rect.size.width);
    // A full map is emptied as a whole instead of tracking which entry is oldest.
    if (kept.size() >= kMostKept) kept.clear();
    kept.emplace(std::move(key), size);
    return size;
}

ui::Size IMUIMessageFrameModel::returnBackSizeImg(ui::Size size) {
    double half = chat::screenWidth() / 2;
    double w = size.width, h = size.height;
    // Returning early also means the divisions below have a divisor of at least half. With half =
    // 160, 800 by 600 becomes 160 by 120, and 100 by 80 stays.
    if (std::max(w, h) < half) return size;
    if (w >= h) return ui::Size{half, h * half / w};
    return ui::Size{w * half / h, half};
}

std::string IMUIMessageFrameModel::postCardLine(const IMUIMessageBellModel& bell) {
    // A card read back from its body has every field, absent ones empty: only a contact makes it an invitation's.
    if (bell.gs && !bell.gs->empty()) {
        return bell.city.value_or("") + "/" + bell.j.value_or("") + "/" + bell.gznx.value_or("") + "/" +
               bell.gz.value_or("");
    }
    return bell.subDetail().value_or("");
}

// Sums three caption rows, the address height and fixed margins. With a caption 17 high and an
// address of 34 this is 57 + 43 + 26 = 126; setMessage adds 20, giving a card of 146.
double IMUIMessageFrameModel::interviewCardHeight(const std::string& detail) {
    double W = chat::screenWidth();
    ui::Font font = FontAdditions::im28pxFont();
    ui::Size caption = StringSizeAdditions::imSizeWithFont("联系人：", font);
    double hd = systemSize(detail, font, W - 20 - caption.width - 25).height;
    return 3 * (caption.height + 2) + 43 + (hd - 8);
}

// Replaces the message and its layout; a null message is stored but leaves the earlier rectangles
// as they are.
void IMUIMessageFrameModel::setMessage(std::shared_ptr<IMUIMessageModel> message) {
    message_ = std::move(message);
    if (!message_) return;
    const IMUIMessageModel& m = *message_;
    double W = chat::screenWidth();
    double Wt = W - 120;
    ui::Font normal = FontAdditions::imNormalFont();

    if (showTime) {
        ui::Size t = StringSizeAdditions::imSizeWithFont(m.time, FontAdditions::imSmallFont());
        timeF_ = ui::Rect((W - t.width) / 2, 10, t.width + 15, t.height + 10);
    }
    // With an empty timeF_ the row starts at y 10; a time text 14 high ends timeF_ at 34 and moves
    // the start to 44.
    iconF_ = ui::Rect(m.type == 0 ? W - 10 : 10, bottom(timeF_) + 10, 0, 0);

    if (m.contentType == 7) {
        timeF_ = iconF_ = ui::Rect();
        // Measured at the width the cell's label has (the bubble less 10 on each side), so it fits.
        double h =
            optimumSizeRectFont(m.content, ui::Rect(0, 0, W - 40, ui::kUnbounded), FontAdditions::imSmallLevelOneFont())
                .height;
        // The row is the text height plus 50: h = 16 gives a bubble from 10 to 46 and a row of 66.
        contentF_ = ui::Rect(10, 10, W - 20, h + 20);
        cellHeight_ = bottom(contentF_) + 20;
        return;
    }

    double K = 0, L = 0;
    auto bell = std::dynamic_pointer_cast<IMUIMessageBellModel>(m.exContent);
    switch (m.contentType) {
    case 1:
        // A name missing from the emoticon table is laid out as ordinary text.
        if (m.expressType == 1 && IMChatBaseStaticModel::shareInstance().isExpressName(m.content)) {
            K = L = 63;
        } else {
            ui::Size s = optimumSizeRectFont(m.content, ui::Rect(0, 0, Wt, ui::kUnbounded), normal);
            K = s.width, L = s.height;
        }
        break;
    case 3: {
        // This size remains when the name is not a chat file name, the file is not found or the
        // image cannot be loaded.
        ui::Size s{80, 80};
        if (ChatFileName::isChatFileName(m.fileName)) {
            if (auto path = IMLocalFileManager::imFilePathWithName(m.fileName + ".jpg"))
                if (auto image = ui::Image::fromFile(*path)) s = returnBackSizeImg(image->size());
        }
        K = s.width, L = s.height;
        break;
    }
    case 4:
        K = systemSize(m.content, normal, Wt).width + 15;
        L = 15;
        break;
    case 10:
        K = W - 62;
        L = interviewCardHeight(bell && bell->dis ? *bell->dis : std::string());
        break;
    case 9:
        // The card fills the row, so no bubble is computed and contentF_ is left untouched.
        cellHeight_ = showTime ? 151 : 111;
        return;
    case 8: {
        // kind is empty when bell is null, so the branches that match a type may use bell without
        // testing it again.
        std::string kind = bell ? bell->type.value_or("") : std::string();
        if (kind == "20") {
            double h = systemSize(bell->c.value_or(""), normal, Wt).height;
            // The least height, 110 + 56 = 166, holds the caption and box of the visitor card, 21
            // + 134 = 155.
            cellHeight_ = std::max(h, 110.0) + (showTime ? 96 : 56);
            return;
        }
        if (kind == "21") {
            // The cell draws it as rich text, so it is measured as rich text.
            ui::Size s = optimumSizeRectFont(bell->c.value_or(""), ui::Rect(0, 0, Wt, ui::kUnbounded), normal);
            K = s.width, L = s.height;
        } else if (kind == "22") {
            K = Wt;
            L = systemSize(bell->c.value_or(""), normal, Wt).height + 90;
        } else if (kind == "2") {
            ui::Size line = StringSizeAdditions::imSizeWithFont(postCardLine(*bell), normal);
            K = std::max(Wt, line.width);
            L = line.height + 57;
        } else if (kind == "23") {
            K = W - 62;
            L = interviewCardHeight(bell->subDetail().value_or(""));
        } else {
            K = Wt;
            L = systemSize(bell ? bell->typeTitle() : std::string(), normal, Wt).height + 57;
        }
        break;
    }
    default: {
        ui::Size s = systemSize(m.content, normal, Wt);
        K = s.width, L = s.height;
    }
    }
    // For type 0 the right edge is fixed and the left one moves: W = 320 and K = 100 give x = 172
    // and an edge at 300. Other messages start at 20.
    double x = m.type == 0 ? iconF_.origin.x - 10 - K - 28 : iconF_.origin.x + iconF_.size.width + 10;
    contentF_ = ui::Rect(x, iconF_.origin.y, K + 28, L + 20);
    cellHeight_ = std::max(bottom(contentF_), bottom(iconF_)) + 10;
}
