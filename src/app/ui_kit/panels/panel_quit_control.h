#pragma once

#include <string>

#include "engine/scene/behaviour.h"
#include "engine/scene/handle.h"
#include "engine/scene/signal.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace qv {

/// The controller of the quit dialogue: its error code, its description and the button that leaves the room.
class PanelQuitControl final : public Behaviour {
public:
    void SetErrorCode(const std::string& text);
    /// An empty text brings back the template's own description.
    void SetDescribe(const std::string& text);
    /// The line over the code; empty brings back the template's own.
    void SetHeading(const std::string& text);
    /// Hides the dialogue and leaves the room.
    void Close();

    ui::Text* Errorcode() const { return errorcode_.Get(); }
    ui::Text* Describe() const { return describe_.Get(); }
    ui::Button* ExitBtn() const { return exitBtn_.Get(); }

private:
    void OnCreate() override;
    void Start() override;

    Handle<ui::Text> errorcode_;
    Handle<ui::Button> exitBtn_;
    Handle<ui::Text> describe_;
    Handle<ui::Text> heading_;
    std::string m_strDefaultDesc;
    std::string defaultHeading_;
    Subscription exitClicked_;
};

}  // namespace qv
