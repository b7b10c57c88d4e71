#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/tasks/task.h"

namespace qv {

/// The audit service's verdict on a text.
struct FilterData {
    int32_t status = 0;
    std::string msg;
    std::vector<std::string> labels;
    /// The text with what it may not say replaced, if anything was.
    std::optional<std::string> replaceText;
};

/// The audit service's answer.
struct TextFilter {
    int32_t code = 0;
    std::string message;
    std::optional<FilterData> data;
};

/// Asks the web service whether a text may be shown. Main thread only.
class TextAudit {
public:
    static TextAudit& Instance();

    /// Sends the signed audit request; `onAnswer` gets an answer that has data, for this request alone. Nothing is
    /// sent for an empty text. A failure, or an answer without data, is logged and calls nothing.
    void GetFilterText(const std::string& text, int32_t type, std::function<void(const TextFilter&)> onAnswer);

    /// Drops the answers still to come.
    void Reset() { requests_.StopAll(); }

private:
    TaskScope requests_;
};

}  // namespace qv
