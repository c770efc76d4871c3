#pragma once

#include "ui/View.h"

#include <cstdint>
#include <string>
#include <vector>

// The counter strip above the workbench's list: one column (title, number) for each title.
// Number labels are tagged 200 (yesterday's visits), 201 (new messages), 202 (visitors) and
// 203 (recommended customers); the compact levels (3 and 4) show only 200 to 202.
class IMDeskHiddenView : public ui::View {
public:
    static constexpr int kTag = 1968;
    static constexpr double kHeight = 60;
    static constexpr int kTitleTag = 100;
    static constexpr int kNumberTag = 200;

    IMDeskHiddenView(const std::vector<std::string>& titles, unsigned long level, const ui::Rect& frame);
    std::string typeName() const override { return "IMDeskHiddenView"; }

    unsigned long level = 0;
    int64_t yesterdayVisitCount() const { return counts_[0]; }
    int64_t increaseMsgCount() const { return counts_[1]; }
    int64_t visitorTraceCount() const { return counts_[2]; }
    int64_t recommandCount() const { return counts_[3]; }
    void setYesterdayVisitCount(int64_t count) { setCount(0, count); }
    void setIncreaseMsgCount(int64_t count) { setCount(1, count); }
    void setVisitorTraceCount(int64_t count) { setCount(2, count); }
    void setRecommandCount(int64_t count) { setCount(3, count); }

    // "99+" from 100 on, else the decimal value.
    static std::string countText(int64_t count);
    static bool isCompact(unsigned long level) { return level == 3 || level == 4; }

    // The redraw: the number labels follow the counts.
    void layoutSubviews() override;

private:
    void setCount(int which, int64_t count);
    int64_t counts_[4] = {0, 0, 0, 0};
};
