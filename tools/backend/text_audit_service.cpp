/*
 * Answers the audit route from a list of banned words that `Ban` fills: `Audit` masks one word
 * after another in a single copy of the text and reports the words that it hit.
 */
#include "backend/text_audit_service.h"

#include <nlohmann/json.hpp>

namespace qv::backend {

TextAuditService::TextAuditService(Server& server) : server_(server) {
    server_.On("ai/api/audit/2.0/text", [this](const Request& request) { return Audit(request); });
}

void TextAuditService::Ban(std::string word) {
    const auto lock = server_.Lock();
    // `Audit` would never end on an empty word, which is found everywhere and moves the search on
    // by nothing.
    if (!word.empty()) banned_.push_back(std::move(word));
}

Reply TextAuditService::Audit(const Request& request) const {
    std::string text = request.Param("text");
    if (text.empty() || request.Param("sign").empty()) {
        return Reply::Json(R"({"code": 0, "message": "text and sign are required"})");
    }
    std::vector<std::string> labels;
    for (const std::string& word : banned_) {
        bool found = false;
        // Searches the text as already masked: with "ab" and "bc" banned, "abc" becomes "**c" and
        // only "ab" is a label. The stars count bytes, so a three-byte UTF-8 character gets three.
        for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size())) {
            text.replace(at, word.size(), std::string(word.size(), '*'));
            found = true;
        }
        if (found) labels.push_back(word);
    }
    const nlohmann::json data{{"status", labels.empty() ? 0 : 1},
                              {"msg", labels.empty() ? "pass" : "replaced"},
                              {"labels", labels},
                              {"replaceText", text}};
    return Reply::Json(nlohmann::json{{"code", 1}, {"message", "ok"}, {"data", data}}.dump());
}

}  // namespace qv::backend
