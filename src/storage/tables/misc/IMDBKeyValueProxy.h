#pragma once

#include "storage/proxy/IMDataBaseTableProxy.h"

#include <optional>
#include <string>

// Settings under registered keys (keyvalues) of one file. Which file, and so which registry,
// is fixed when the proxy is made.
class IMDBKeyValueProxy : public IMDataBaseTableProxy {
public:
    enum class FileKind { Private, Public, Other };

    explicit IMDBKeyValueProxy(FileKind kind) : kind_(kind) {}

    FileKind fileKind() const { return kind_; }

    bool createTab();
    // Guide keys ("GUIDE_" anywhere) always; otherwise only the registry of the file.
    bool keyInArray(const std::string& key) const;
    // Stores nothing for a missing value or an unregistered key.
    void setValueForKey(const std::optional<std::string>& value, const std::optional<std::string>& key);
    std::optional<std::string> stringForKey(const std::optional<std::string>& key);

private:
    FileKind kind_;
};
