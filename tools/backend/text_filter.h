#pragma once

#include <string>
#include <vector>

#include "backend/server.h"

namespace qv::backend {

/// The text audit service: `ai/api/audit/2.0/text` takes a signed form with `text` and `type` and answers whether the
/// text holds any of its blocked words, which it names and masks.
class TextFilter {
public:
    /// `signingKey` is the key that clients sign with.
    TextFilter(Server& server, const std::string& signingKey);

    /// Makes `word` blocked, in every kind of text.
    void Block(std::string word);

private:
    std::vector<std::string> words_;
};

}  // namespace qv::backend
