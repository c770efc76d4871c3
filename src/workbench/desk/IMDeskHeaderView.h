#pragma once

#include "ui/View.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class Button;
}
class IMDeskViewController;
class MessageRichLabel;

// The round mark left of a header row: grey while its row has no count, orange with one.
class IMDeskHeaderRing : public ui::View {
public:
    explicit IMDeskHeaderRing(const ui::Rect& frame) : ui::View(frame) {}
    std::string typeName() const override { return "IMDeskHeaderRing"; }
    bool active = false;
    void drawContent(cairo_t* cr) const override;
    void addDrawnState(ui::DrawnState& state) const override;
};

// The workbench's header: a row for each text (new visitors, recommended customers, new
// messages; the compact levels 3 and 4 have no recommended row), each with a badge of its count
// (at most 30) and, once a usable name came, a text naming it. A tap posts
// "IMNotifySwitchToFromDesk" with the row's switch text.
class IMDeskHeaderView : public ui::View {
public:
    static constexpr const char* kSwitchNotification = "IMNotifySwitchToFromDesk";
    static constexpr const char* kSwitchToVisitors = "SwitchToVistorTrace";
    static constexpr const char* kSwitchToRecommend = "SwitchToRecommand";
    static constexpr const char* kSwitchToMessages = "SwitchToMsgViewCtr";
    static constexpr int kRowTag = 300;
    static constexpr double kRowHeight = 41;

    IMDeskHeaderView(const std::vector<std::string>& texts, unsigned long level, const ui::Rect& frame);
    std::string typeName() const override { return "IMDeskHeaderView"; }

    // 128 for the compact levels, else 184.
    static double heightForLevel(unsigned long level);
    static bool isCompact(unsigned long level) { return level == 3 || level == 4; }
    // Not empty, not "NULL" in any letter case, not "(null)".
    static bool isValidName(const std::optional<std::string>& name);

    unsigned long level = 0;
    std::weak_ptr<IMDeskViewController> deskViewCtr;

    const std::optional<std::string>& visitorName() const { return names_[Visitor]; }
    const std::optional<std::string>& recommandName() const { return names_[Recommend]; }
    const std::optional<std::string>& systemMsgName() const { return names_[Message]; }
    int64_t visitorCount() const { return counts_[Visitor]; }
    int64_t recommandCount() const { return counts_[Recommend]; }
    int64_t systemMsgCount() const { return counts_[Message]; }
    void setVisitorName(const std::optional<std::string>& name) { setName(Visitor, name); }
    void setRecommandName(const std::optional<std::string>& name) { setName(Recommend, name); }
    void setSystemMsgName(const std::optional<std::string>& name) { setName(Message, name); }
    void setVisitorCount(int64_t count) { setCount(Visitor, count); }
    void setRecommandCount(int64_t count) { setCount(Recommend, count); }
    void setSystemMsgCount(int64_t count) { setCount(Message, count); }

    // The parts of row i (in the order of the texts).
    ui::Button* badge(size_t row) const;
    MessageRichLabel* label(size_t row) const;
    IMDeskHeaderRing* ring(size_t row) const;
    ui::Button* rowButton(size_t row) const;

    // The redraw: badges, rings and texts follow the rows' data.
    void layoutSubviews() override;
    void drawContent(cairo_t* cr) const override;
    void addDrawnState(ui::DrawnState& state) const override;
    void clickView(int tag);

private:
    enum Kind { Visitor, Recommend, Message, kKinds };
    struct Row {
        std::shared_ptr<IMDeskHeaderRing> ring;
        std::shared_ptr<ui::Button> badge;
        std::shared_ptr<MessageRichLabel> label;
        std::shared_ptr<ui::Button> button;
    };
    std::vector<Kind> kinds() const;
    void setName(Kind kind, const std::optional<std::string>& name);
    void setCount(Kind kind, int64_t count);
    std::string textFor(Kind kind) const;

    std::vector<Row> rows_;
    std::optional<std::string> names_[kKinds];
    int64_t counts_[kKinds] = {0, 0, 0};
};
