#pragma once

#include <cstdint>
#include <string>

// One row of the customised optimisation list: a section's header or footer, or a position.
// Every row of a section carries its code.
struct JobOptimizeCustomizedViewCellData {
    static constexpr const char* kHeader = "header";
    static constexpr const char* kFooter = "footer";

    std::string pid;        // position rows only
    std::string type;       // "0" refresh, "1" VIP refresh, "2" set as premium, "3" extend premium
    std::string smallType;  // kHeader, kFooter, or empty for a position row
    std::string title;      // header: the section's title; footer: "显示全部"; position: its title
    std::string remark;     // header only
    int64_t rowNum = 0;     // header only: the section's number of positions
    bool selected = false;

    bool isHeader() const { return smallType == kHeader; }
    bool isFooter() const { return smallType == kFooter; }
    bool isPosition() const { return smallType.empty(); }
};
