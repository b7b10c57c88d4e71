#pragma once

#include <string>
#include <vector>

#include "engine/scene/behaviour.h"
#include "engine/scene/handle.h"
#include "engine/ui/text.h"

namespace qv {

/// Shows a map's name, cut short in the vertical layout.
class MapNameUtil final : public Behaviour {
public:
    static constexpr const char* suffix = "...";

    float fontSize = 36;

    void SetMapName(const std::string& mapName, bool isVertical);
    /// A name of 15 UTF-16 units or more becomes its first 14 and "..."; gives whether it was cut.
    static bool IsMoreLimite(std::string& mapName);

    ui::Text* textPro() const { return textPro_.Get(); }

private:
    Handle<ui::Text> textPro_;
};

/// Shows the loading tips one after another, a tip drawn at random every `TipsChangeTime` seconds.
class TipsUtil final : public Behaviour {
public:
    float fontSize = 36;
    /// Kept for the Lua side; the label does not use it.
    float Timer = 0;
    float TipsChangeTime = 0;
    /// Each tip is wrapped for the vertical layout.
    bool isVertical = false;

    /// Reloads the tips, applies the font size and starts the rotation again.
    void StartUpdate();
    /// Leaves out of the rotation the text that another line of the page shows, so that the page never says one
    /// thing twice; replaces it at once when it is up. Empty leaves nothing out.
    void LeaveOut(const std::string& shownElsewhere);
    /// A tip wrapped for the vertical layout: in English before the word that brings a line to 40 units, in other
    /// languages once after the 26th unit of a text longer than 25.
    static std::string IsMoreLimite(const std::string& tip);

    const std::vector<std::string>& loadingTips() const { return loadingTips_; }
    ui::Text* textPro() const { return textPro_.Get(); }

private:
    Task Rotate();

    Handle<ui::Text> textPro_;
    std::vector<std::string> loadingTips_;
    std::string leftOut_;
};

/// The text component of a label, added with the interface's font where the object has none.
ui::Text& LabelText(Node& node);

}  // namespace qv
