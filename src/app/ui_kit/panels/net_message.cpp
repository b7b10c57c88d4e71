#include "app/ui_kit/panels/net_message.h"

#include "engine/scene/handle.h"
#include "engine/scene/node.h"
#include "engine/ui/ui_prefab.h"
#include "ui/widgets/network_tip.h"

namespace qv {

NetWorkTip* NetTip() {
    // A weak handle: the tip goes with its scene, and the next scene makes its own.
    static Handle<NetWorkTip> tip;
    if (!tip) {
        Node* panel = ui::LoadUiPrefab("UIPrefabs/NetWorkTip");
        tip = panel ? panel->GetComponent<NetWorkTip>() : nullptr;
    }
    return tip.Get();
}

void ShowNetMessage(const std::string& msg, std::function<void()> okback, std::function<void()> leaveback) {
    if (NetWorkTip* tip = NetTip()) {
        tip->Show(msg, std::move(okback), std::move(leaveback));
        tip->GetNode().SetActive(true);
    }
}

}  // namespace qv
