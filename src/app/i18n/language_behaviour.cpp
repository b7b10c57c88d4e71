/*
 * Shows the text for a numeric ID on the ui::Text of its own node, at Start and when the ID
 * changes.
 */
#include "app/i18n/language_behaviour.h"

#include "app/i18n/language_relation.h"
#include "app/i18n/shortcut_text.h"
#include "engine/scene/node.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_prefab.h"

namespace qv {

void LanguageBehaviour::Start() {
    text_ = GetNode().GetComponent<ui::Text>();
    if (text_) text_->SetText(UIUtils::GetResultStr(LabelText(DataID, true)));
}

void LanguageBehaviour::SetID(int32_t id) {
    DataID = id;
    // With no text found yet, only the ID is kept, and Start shows it later.
    if (text_) text_->SetText(UIUtils::GetResultStr(LabelText(id, false)));
}

void LanguageBehaviour::CloneOnto(Node& copy) const {
    // Only the ID is copied; the copy looks up its own text in Start.
    copy.AddComponent<LanguageBehaviour>().DataID = DataID;
}

void RegisterLanguageBehaviour() {
    ui::RegisterPrefabComponent("LanguageBehaviour", [](Node& node, const ui::PrefabFields& fields) {
        node.AddComponent<LanguageBehaviour>().DataID = static_cast<int32_t>(fields.Number("DataID").value_or(0));
    });
}

}  // namespace qv
