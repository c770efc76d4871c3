/*
 * Keeps port numbers by name from one start to the next, as a JSON object in a file under the
 * home. The constructor reads them, portOf and set work on the map in memory, and nothing reaches
 * the disk until save is called.
 */
#include "KeptPorts.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace tessel {

KeptPorts::KeptPorts(const std::string& home)
{
    if (home.empty())
        return;
    path_ = (std::filesystem::path(home) / kFile).string();
    std::ifstream in(path_);
    // With exceptions off, an absent, empty or malformed file gives a value that is no object, and
    // the map stays empty.
    const auto kept = nlohmann::json::parse(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(),
                                            nullptr, false);
    if (!kept.is_object())
        return;
    // The range is checked in 64 bits before narrowing to int; an entry such as 65536 or "8080" is
    // dropped and the others are kept.
    for (const auto& [name, port] : kept.items())
        if (port.is_number_integer() && port.get<int64_t>() > 0 && port.get<int64_t>() <= 65535)
            ports_[name] = port.get<int>();
}

int KeptPorts::portOf(const std::string& name) const
{
    const auto found = ports_.find(name);
    return found == ports_.end() ? 0 : found->second;
}

void KeptPorts::set(const std::string& name, int port)
{
    ports_[name] = port;
}

bool KeptPorts::save() const
{
    if (path_.empty())
        return false;
    // Written beside the old file and renamed over it, so a failed write leaves the old ports in
    // place. The inner block closes the stream before the rename.
    const std::string written = path_ + ".new";
    {
        std::ofstream out(written, std::ios::trunc);
        out << nlohmann::json(ports_).dump() << "\n";
        if (!out.flush())
            return false;
    }
    std::error_code ec;
    std::filesystem::rename(written, path_, ec);
    if (!ec)
        return true;
    std::filesystem::remove(written, ec);
    return false;
}

}  // namespace tessel
