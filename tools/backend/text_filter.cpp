/*
 * Registers one audit handler that checks the signature, then the fields, then each blocked word
 * in the order of the list. It looks for words in the original text but masks them in a copy, so
 * labels and mask can differ.
 */
#include "backend/text_filter.h"

#include <nlohmann/json.hpp>

#include "backend/request_signature_check.h"
#include "engine/base/text.h"
#include "engine/base/unicode.h"

namespace qv::backend {

TextFilter::TextFilter(Server& server, const std::string& signingKey) : words_{"blocked", "屏蔽词"} {
    server.On("ai/api/audit/2.0/text", [this, &signingKey](const Request& request) {
        if (!IsSigned(request, signingKey)) return Reply::Json(R"({"code": 2, "message": "bad signature"})");
        const std::string text = request.Param("text");
        if (text.empty() || request.Param("type").empty()) {
            return Reply::Json(R"({"code": 0, "message": "text and type are required"})");
        }
        nlohmann::ordered_json labels = nlohmann::ordered_json::array();
        std::string replaced = text;
        for (const std::string& word : words_) {
            // With "ab" and "bc" blocked, "abc" gets both labels, though the copy reads "**c" once
            // the first is masked.
            if (text.find(word) == std::string::npos) continue;
            labels.push_back(word);
            // The mask has a star for each UTF-16 unit, not each byte: the built-in Chinese word
            // gets three, not nine.
            replaced = ReplaceAll(replaced, word, std::string(Utf16Length(word), '*'));
        }
        const nlohmann::ordered_json data{{"status", labels.empty() ? 0 : 1},
                                          {"msg", labels.empty() ? "pass" : "blocked words"},
                                          {"labels", labels},
                                          {"replaceText", replaced}};
        return Reply::Json(nlohmann::ordered_json{{"code", 1}, {"message", "success"}, {"data", data}}.dump());
    });
}

void TextFilter::Block(std::string word) {
    // An empty word would be found in every text and so mark them all as blocked.
    if (!word.empty()) words_.push_back(std::move(word));
}

}  // namespace qv::backend
