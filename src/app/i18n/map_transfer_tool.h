#pragma once

#include <memory>
#include <vector>

#include "app/i18n/map_transfer_account.h"
#include "app/i18n/map_transfer_panel.h"
#include "engine/scene/behaviour.h"

namespace qv {

namespace ui {
class Button;
class InputField;
}  // namespace ui

/// The window of the map transfer tool: the panel of maps and tips, and the account login beside it. Made at first
/// use, it outlives scenes; the developer console opens it.
class MapTransferTool final : public Behaviour {
public:
    static constexpr const char* kTemplate = "UIPrefabs/MapTransferPanel";

    /// What the layout binds.
    struct Inputs {
        ui::Button* SelectMapBtn = nullptr;
        ui::Button* SelectOkBtn = nullptr;
        ui::Button* TransBtn = nullptr;
        ui::Button* CancelBtn = nullptr;
        ui::Button* CoveredOKBtn = nullptr;
        ui::Button* LoginBtn = nullptr;
        std::vector<ui::Button*> closeBtns;
        std::vector<ui::Button*> tipBtns;
        ui::InputField* AccountInput = nullptr;
        ui::InputField* PwdInput = nullptr;
    };

    /// The language drop-downs are found on their nodes when the tool starts, once their own behaviours exist.
    MapTransferTool(const TranslationMap::Controls& controls, Inputs inputs, Node* sourceDrop, Node* targetDrop);

    /// Shows the tool, which is made on first use; null when its template is missing.
    static MapTransferTool* Open();

    TranslationMap& Panel() { return translationMap; }
    TranslationAccount& Account() { return *account_; }

private:
    void OnCreate() override;
    void Start() override;
    void Update() override;
    /// Confirms the chosen map and asks for the target account.
    void OnSelectOk();
    /// Tab moves the focus from one of the account's fields to the next, and from the last to the first.
    void TabToNextField();

    TranslationMap translationMap;
    Inputs inputs_;
    std::vector<ui::InputField*> inputFields;
    std::unique_ptr<TranslationAccount> account_;
    std::vector<Subscription> clicks_;
    Handle<Node> sourceDrop_, targetDrop_;
};

void RegisterMapTransferTool();

}  // namespace qv
