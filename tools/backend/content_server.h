#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "backend/server.h"

namespace qv::backend {

/// Serves assets and map archives at "resource/<name>", from memory or from one flat folder.
class ContentServer {
public:
    /// `folder` may be empty.
    ContentServer(Server& server, std::filesystem::path folder);

    /// Takes precedence over the folder's file of that name.
    void Add(const std::string& name, ByteView content);
    bool Has(const std::string& name) const;
    /// Forgets a file that was added; the folder's files stay.
    void Remove(const std::string& name);

private:
    /// Empty unless the folder itself holds a file called `name`.
    std::filesystem::path FindFile(const std::string& name) const;
    Reply Serve(const std::string& name) const;

    Server& server_;
    std::filesystem::path folder_;
    std::map<std::string, std::string> files_;
};

}  // namespace qv::backend
