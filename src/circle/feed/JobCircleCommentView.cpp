/*
 * Shows the tail of a post's comments as styled one-line rows and turns a tap into a reply target.
 * setModel is the entry: it rebuilds items_ when the comments differ, creates the table on first
 * use and sets the frames. The table then reads items_ through the data source methods, and a
 * selection goes through tapRow to clickBlock. Since items_ holds at most three rows, tapRow has
 * to map a row back to its place in the full list.
 */
#include "circle/feed/JobCircleCommentView.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "circle/manage/JobCircleManage.h"
#include "circle/support/CircleLayout.h"
#include "foundation/Value.h"
#include "storage/memory/IMMemMgr.h"

#include <algorithm>
#include <cctype>

namespace {

ui::Color hex(const char* code) { return ColorAdditions::colorWithStringColorAlpha(code, 1.0f); }

// Gives an empty string for a missing or null field, so a row can still be built from an
// incomplete comment.
std::string commentText(const fd::Value& comment, const char* key) {
    if (!comment.is_object() || !comment.contains(key) || comment.at(key).is_null()) return "";
    const auto& value = comment.at(key);
    return value.is_string() ? value.get<std::string>() : circleFormat(comment, key);
}

// Attribute ranges count the string's own units, not bytes: "回复" is 2 units but 6 bytes in UTF-8.
size_t utf16Length(const std::string& text) { return ui::AttributedString(text).length(); }

}  // namespace

JobCircleCommentCell::JobCircleCommentCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, "JobCircleCommentCell"),
      leftImageView_(std::make_shared<ui::ImageView>()),
      contentLabel_(std::make_shared<ui::Label>()) {
    leftImageView_->setHidden(true);
    contentLabel_->setNumberOfLines(1);
    contentLabel_->setFont(FontAdditions::im26pxFont());
    contentLabel_->setTextColor(ColorAdditions::imMidLightGrayColor());
    contentView().addSubview(leftImageView_);
    contentView().addSubview(contentLabel_);
}

void JobCircleCommentCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const ui::Rect b = contentView().bounds();
    contentLabel_->setFrame({0, 0, b.size.width, b.size.height});
}

JobCircleCommentView::JobCircleCommentView() : backImageView_(std::make_shared<ui::ImageView>()) {
    backImageView_->setBackgroundColor(ColorAdditions::imLightBkgColor());
    addSubview(backImageView_);
}

// Static, so a row can be sized without a view. 23 must match heightForRowAtIndexPath and the
// height computed in setModel: two comments give 46, three or more give 69.
double JobCircleCommentView::getCommentViewHeightWithModel(const JobCircleModel& post) {
    const size_t count = post.comment.is_array() ? post.comment.size() : 0;
    return count < 4 ? 23.0 * static_cast<double>(count) : 69;
}

// A comment counts as a reply only if replayuid names someone: empty text, "null" in any letter
// case, "(null)" and "0" all mean a plain comment.
bool JobCircleCommentView::isReply(const fd::Value& comment) {
    const std::string uid = circleFormat(comment, "replayuid");
    std::string upper = uid;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    return !(uid.empty() || upper == "NULL" || uid == "(null)" || uid == "0");
}

// Colours are laid over each other, so their order matters: dark over the whole row, then grey
// over the prefix. For "Ann回复Bob: hi" the prefix is 10 units, leaving "hi" dark.
ui::AttributedString JobCircleCommentView::rowText(const fd::Value& comment) {
    const std::string name = commentText(comment, "subname");
    const std::string text = commentText(comment, "subcomment");
    ui::TextAttributes dark, grey;
    dark.foreground = hex("#333333");
    grey.foreground = hex("#999999");
    if (!isReply(comment)) {
        const std::string prefix = name + ": ";
        ui::AttributedString row(prefix + text);
        row.addAttributes(dark, {0, row.length()});
        row.addAttributes(grey, {0, utf16Length(prefix)});
        return row;
    }
    const std::string other = commentText(comment, "replayname");
    const std::string prefix = name + "回复" + other + ": ";
    ui::AttributedString row(prefix + text);
    row.addAttributes(dark, {0, row.length()});
    row.addAttributes(grey, {0, utf16Length(prefix)});
    // Must come after the grey, to darken the two characters of "回复" again between the names; in
    // the example above the range is {3, 2}.
    row.addAttributes(dark, {utf16Length(name), 2});
    return row;
}

// Requires a view owned by a shared_ptr, as it calls shared_from_this. A null post, or comments
// that are not an array, shows no rows.
void JobCircleCommentView::setModel(std::shared_ptr<JobCircleModel> post) {
    model_ = std::move(post);
    static const fd::Value none = fd::Value::array();
    const fd::Value& comments = model_ && model_->comment.is_array() ? model_->comment : none;
    // The same comments keep their rows (and are not copied again).
    const bool same = commentTableView_ && comments == shownComments_;
    if (!same) {
        shownComments_ = comments;
        items_.clear();
        contentHeight_ = comments.size() < 4 ? 23.0 * static_cast<double>(comments.size()) : 69;
        // Walks back from the last comment and inserts at the front, so the rows keep the list's
        // order: of five comments, indexes 2, 3 and 4 are shown.
        for (size_t i = comments.size(); i > 0 && items_.size() < 3; --i)
            items_.insert(items_.begin(), rowText(comments[i - 1]));
    }
    // Created here and not in the constructor, where shared_from_this cannot be used yet.
    if (!commentTableView_) {
        commentTableView_ = std::make_shared<ui::TableView>(ui::TableViewStyle::Plain);
        commentTableView_->separatorStyle = ui::TableViewSeparatorStyle::None;
        commentTableView_->setScrollEnabled(false);
        auto self = std::static_pointer_cast<JobCircleCommentView>(shared_from_this());
        commentTableView_->dataSource = self;
        commentTableView_->setDelegate(self);
        addSubview(commentTableView_);
    }
    if (!same) commentTableView_->reloadData();
    // Frames are set even when the comments are unchanged, because the view's bounds may have
    // changed since the last call.
    backImageView_->setFrame(bounds());
    commentTableView_->setFrame({8, 0, bounds().size.width - 16, contentHeight_});
}

std::shared_ptr<ui::TableViewCell> JobCircleCommentView::cellForRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
    auto cell = std::make_shared<JobCircleCommentCell>();
    cell->setBackgroundColor(ColorAdditions::imLightBkgColor());
    cell->contentView().setBackgroundColor(ColorAdditions::imLightBkgColor());
    // A row outside items_ yields a blank cell instead of reading past the end.
    if (path.row >= 0 && static_cast<size_t>(path.row) < items_.size())
        cell->contentLabel().setAttributedText(items_[static_cast<size_t>(path.row)]);
    return cell;
}

void JobCircleCommentView::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, true);
    tapRow(path.row);
}

void JobCircleCommentView::tapRow(int row) {
    const fd::Value comments = model_ && model_->comment.is_array() ? model_->comment : fd::Value::array();
    const size_t count = comments.size();
    if (count == 0) {
        // With no comments there is nobody to reply to, so the block is called with no target.
        if (clickBlock) clickBlock(std::nullopt);
        return;
    }
    // Undoes the cut to the last three: with five comments, row 0 is index 2 and row 2 is index 4.
    // A single comment is chosen whatever the row.
    size_t index = count == 1 ? 0 : count == 2 ? static_cast<size_t>(row) : count - 3 + static_cast<size_t>(row);
    if (index >= count) return;
    const fd::Value& comment = comments[index];
    auto uid = IMMemMgr::sharedInstance().uid.get();
    // A tap on the user's own comment is ignored, without calling the block. If the user's id is
    // not known, this check is skipped.
    if (uid && circleFormat(comment, "subuid") == std::to_string(*uid)) return;
    fd::Value target = fd::Value::object();
    // The roles swap: the tapped comment's author becomes the one replied to, and the current user
    // becomes the author of the new reply.
    target["replayuid"] = comment.contains("subuid") ? comment.at("subuid") : fd::Value();
    target["replayname"] = comment.contains("subname") ? comment.at("subname") : fd::Value();
    target["subuid"] = uid ? std::to_string(*uid) : "(null)";
    auto summary = JobCircleManage::getMyJobCircleData();
    // Without a known name the "subname" key is left out, so users of the target must allow for
    // its absence.
    if (summary && summary->myname) target["subname"] = *summary->myname;
    if (clickBlock) clickBlock(target);
}
