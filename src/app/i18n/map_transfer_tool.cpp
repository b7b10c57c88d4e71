#include "app/i18n/map_transfer_tool.h"

#include "engine/input/input.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_prefab.h"

namespace qv {
namespace {

Handle<MapTransferTool>& Made() {
    static Handle<MapTransferTool> tool;
    return tool;
}

}  // namespace

MapTransferTool::MapTransferTool(const TranslationMap::Controls& controls, Inputs inputs, Node* sourceDrop,
                                 Node* targetDrop)
    : inputs_(std::move(inputs)), sourceDrop_(sourceDrop), targetDrop_(targetDrop) {
    translationMap.controls = controls;
}

MapTransferTool* MapTransferTool::Open() {
    if (!Made() && ui::HasUiPrefab(kTemplate)) {
        Node* tool = ui::LoadUiPrefab(kTemplate, &Node::Create("MapTransfer", Scene::Persistent()));
        Made() = tool ? tool->GetComponent<MapTransferTool>() : nullptr;
    }
    MapTransferTool* tool = Made().Get();
    if (tool) tool->GetNode().SetActive(true);
    return tool;
}

void MapTransferTool::OnCreate() {
    const auto bind = [this](ui::Button* button, std::function<void()> action) {
        if (button) clicks_.push_back(button->onClick.Connect(std::move(action)));
    };
    bind(inputs_.SelectMapBtn, [this] { translationMap.ShowMap(); });
    bind(inputs_.SelectOkBtn, [this] { OnSelectOk(); });
    // With a map chosen, on to the account; without one, to the list.
    bind(inputs_.TransBtn, [this] {
        if (translationMap.SelectedMap().empty()) return translationMap.ShowMap();
        OnSelectOk();
    });
    bind(inputs_.CoveredOKBtn, [this] { translationMap.CoveredOkClick(); });
    bind(inputs_.CancelBtn, [this] { GetNode().SetActive(false); });
    for (ui::Button* close : inputs_.closeBtns) bind(close, [this] { GetNode().SetActive(false); });
    for (ui::Button* tip : inputs_.tipBtns) bind(tip, [this] { translationMap.CloseTips(); });
    for (ui::InputField* field : {inputs_.AccountInput, inputs_.PwdInput}) {
        if (field) inputFields.push_back(field);
    }
    account_ = std::make_unique<TranslationAccount>(translationMap);
    bind(inputs_.LoginBtn, [this] {
        account_->LoginClick(inputs_.AccountInput ? inputs_.AccountInput->GetText() : std::string(),
                             inputs_.PwdInput ? inputs_.PwdInput->GetText() : std::string());
    });
    for (const Handle<Node>& hidden : {translationMap.controls.SelectMapPanel, translationMap.controls.LoginPanel}) {
        if (hidden) hidden->SetActive(false);
    }
    translationMap.CloseTips();
    account_->GetServerInfo();
}

void MapTransferTool::Start() {
    if (sourceDrop_) translationMap.controls.SourceLanguageDrop = sourceDrop_->GetComponent<ui::Dropdown>();
    if (targetDrop_) translationMap.controls.TargetLanguageDrop = targetDrop_->GetComponent<ui::Dropdown>();
    translationMap.InitTransLangSelect();
}

void MapTransferTool::OnSelectOk() {
    if (translationMap.SelectedMap().empty()) return;
    if (translationMap.controls.SelectMapPanel) translationMap.controls.SelectMapPanel->SetActive(false);
    if (translationMap.controls.LoginPanel) translationMap.controls.LoginPanel->SetActive(true);
}

void MapTransferTool::Update() {
    if (input::WentDown(input::KeyCode::Tab)) TabToNextField();
}

void MapTransferTool::TabToNextField() {
    for (size_t i = 0; i < inputFields.size(); ++i) {
        if (!inputFields[i]->IsFocused()) continue;
        ui::InputField* next = inputFields[(i + 1) % inputFields.size()];
        next->ActivateInputField();
        next->Select();
        return;
    }
}

void RegisterMapTransferTool() {
    ui::RegisterPrefabComponent("MapTransferTool", [](Node& node, const ui::PrefabFields& fields) {
        TranslationMap::Controls controls{
            .mapTemp = fields.NodeAt("mapTemp"),
            .mapContent = fields.NodeAt("mapContent"),
            .Content = fields.NodeAt("Content"),
            .SelectMapPanel = fields.NodeAt("SelectMapPanel"),
            .LoginPanel = fields.NodeAt("LoginPanel"),
            .TransTipsPanel = fields.NodeAt("TransTipsPanel"),
            .BGVerifying = fields.NodeAt("BGVerifying"),
            .BGFailed = fields.NodeAt("BGFailed"),
            .BGFailedOther = fields.NodeAt("BGFailedOther"),
            .BGSuccess = fields.NodeAt("BGSuccess"),
            .BGVerifyingText = fields.ComponentAt<ui::Text>("BGVerifyingText"),
            .BGFailedText = fields.ComponentAt<ui::Text>("BGFailedText"),
            .BGFailedOtherText = fields.ComponentAt<ui::Text>("BGFailedOtherText"),
            .BGSuccessText = fields.ComponentAt<ui::Text>("BGSuccessText"),
        };
        MapTransferTool::Inputs inputs{
            .SelectMapBtn = fields.ComponentAt<ui::Button>("SelectMapBtn"),
            .SelectOkBtn = fields.ComponentAt<ui::Button>("SelectOkBtn"),
            .TransBtn = fields.ComponentAt<ui::Button>("TransBtn"),
            .CancelBtn = fields.ComponentAt<ui::Button>("CancelBtn"),
            .CoveredOKBtn = fields.ComponentAt<ui::Button>("CoveredOKBtn"),
            .LoginBtn = fields.ComponentAt<ui::Button>("LoginBtn"),
            .AccountInput = fields.ComponentAt<ui::InputField>("AccountInput"),
            .PwdInput = fields.ComponentAt<ui::InputField>("PwdInput"),
        };
        for (Node* button : fields.NodesAt("closeBtns")) inputs.closeBtns.push_back(button->GetComponent<ui::Button>());
        for (Node* button : fields.NodesAt("tipBtns")) inputs.tipBtns.push_back(button->GetComponent<ui::Button>());
        node.AddComponent<MapTransferTool>(controls, std::move(inputs), fields.NodeAt("SourceLanguageDrop"),
                                           fields.NodeAt("TargetLanguageDrop"));
    });
    // A drop-down of languages: its caption, and the list that it copies from its template.
    ui::RegisterPrefabComponent("LanguageDrop", [](Node& node, const ui::PrefabFields& fields) {
        auto& drop = node.AddComponent<ui::Dropdown>();
        drop.SetTemplate(fields.RectAt("template"));
        drop.SetCaptionText(fields.ComponentAt<ui::Text>("captionText"));
        drop.SetItemText(fields.ComponentAt<ui::Text>("itemText"));
    });
}

}  // namespace qv
