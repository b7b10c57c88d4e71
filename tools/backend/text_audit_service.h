#pragma once

#include <string>
#include <vector>

#include "backend/server.h"

namespace qv::backend {

/// The text audit: replaces each banned word of a text with as many "*" and names it among the labels.
class TextAuditService {
public:
    explicit TextAuditService(Server& server);

    /// Words are matched as they are written, anywhere in a text.
    void Ban(std::string word);

private:
    Reply Audit(const Request& request) const;

    Server& server_;
    std::vector<std::string> banned_;
};

}  // namespace qv::backend
