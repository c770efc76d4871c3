#pragma once

#include <map>
#include <string>

namespace tessel {

// The ports the local peers listened on at the last start in a home, by peer name, kept in a
// file beside the peers' store. A peer asked for a free port takes its last one again while that
// one is free, so the addresses the peers handed out (and the app kept) still load after a restart.
class KeptPorts {
public:
    static constexpr const char* kFile = "local-peers-ports";

    // Reads those kept under `home` (none without a home or a readable file).
    explicit KeptPorts(const std::string& home);

    // The port kept for the name, or 0.
    int portOf(const std::string& name) const;
    void set(const std::string& name, int port);
    // Writes them (replacing the file whole); false when the home cannot take it.
    bool save() const;

private:
    std::string path_;
    std::map<std::string, int> ports_;
};

}  // namespace tessel
