#pragma once

#include <string>

// Names of chat pictures and voices: the MD5 of the file, 32 hexadecimal digits. Only such a
// name, taken from a received message, becomes part of a cache path.
class ChatFileName {
public:
    static bool isChatFileName(const std::string& name) {
        if (name.size() != 32) return false;
        for (char ch : name)
            if (!((ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'F') || (ch >= 'a' && ch <= 'f'))) return false;
        return true;
    }
};
