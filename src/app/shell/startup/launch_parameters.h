#pragma once

#include <map>
#include <string>
#include <vector>

namespace qv {

/// The session, the map and the device, as a launcher hands them to the client on its command line.
class LaunchParameters {
public:
    /// `arguments` are the program's path and at least one more. Throws DecodeError, whose message holds no value.
    explicit LaunchParameters(const std::vector<std::string>& arguments);

    /// Stores the values in `AppConst()` and in the analytics fields.
    void Apply() const;

    /// What the Lua function `Game.SortUserLoginData` takes.
    std::vector<std::string> LoginList() const;

private:
    const std::string& operator[](const std::string& key) const { return values_.at(key); }

    std::map<std::string, std::string> values_;
};

}  // namespace qv
