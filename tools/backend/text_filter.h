#pragma once

#include <string>
#include <vector>

#include "backend/server.h"

namespace qv::backend {

/// The text audit service: `ai/api/audit/2.0/text` takes a form with `text` and `type` and answers whether the text
/// holds any of its blocked words, which it names and masks.
class TextFilter {
public:
    explicit TextFilter(Server& server);

    /// Makes `word` blocked, in every kind of text.
    void Block(std::string word);

private:
    std::vector<std::string> words_;
};

}  // namespace qv::backend
