#pragma once

#include <any>
#include <string>

// One row of the talks list: the job seeker's name, the time (seconds since 1970, as text), the
// last message (may hold markup), whether it was read, and the contact row behind it.
class JobTableViewCellDataModel {
public:
    JobTableViewCellDataModel(std::string title, std::string detail, std::string content, bool read)
        : titleStr(std::move(title)), titleDetail(std::move(detail)), contentStr(std::move(content)), isRead(read) {}

    std::string titleStr;
    std::string titleDetail;
    std::string contentStr;
    bool isRead = false;
    // An IMDataBaseContactObject (shared_ptr) for rows from the contacts.
    std::any data;
};
