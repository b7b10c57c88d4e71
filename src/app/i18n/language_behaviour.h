#pragma once

#include <cstdint>

#include "engine/scene/behaviour.h"
#include "engine/scene/handle.h"

namespace qv {

namespace ui {
class Text;
}

/// A label of the application's interface that shows a text of the language tables by its id, in the interface's
/// language. Main thread only.
class LanguageBehaviour final : public Behaviour {
public:
    /// The id of the text, given when the interface is laid out.
    int32_t DataID = 0;

    int32_t ID() const { return DataID; }
    /// Shows another text, as the table writes it: a "\n" written in it stays two characters.
    void SetID(int32_t id);

private:
    void Start() override;
    /// A copy of a row template shows the same text, in the language of the moment it starts.
    void CloneOnto(Node& copy) const override;

    Handle<ui::Text> text_;
};

/// Lets interface layouts place the label as "LanguageBehaviour", with its "DataID".
void RegisterLanguageBehaviour();

}  // namespace qv
