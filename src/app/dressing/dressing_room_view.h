#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/math/vector3.h"
#include "engine/render/asset.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/handle.h"
#include "engine/scene/signal.h"

namespace qv {

class Node;
namespace proto {
struct BodyScale;
struct ResourceInfo;
}  // namespace proto

/// The dressing room's page: the preview human in the middle, and beside it the store's shirts, skin colours and
/// heights to try on, and its frame emojis to watch. Saving makes what is tried on the player's outfit in the
/// stand-in's outfit service, which every later game wears; leaving goes back to the lobby. Main thread only.
class DressingRoomView final : public Behaviour {
public:
    /// The heights on offer, as factors on the figure's.
    static constexpr float kHeights[] = {0.85f, 1.0f, 1.2f};
    /// The skin colours on offer, from 0 to 1.
    static const std::vector<Vector3> kSkins;

    /// Shows the page of the current scene, making it and its stage on first use.
    static DressingRoomView* Show();
    /// The page, while one is shown.
    static DressingRoomView* Shown();

    /// The rows of the shirts that the store offers, in its order; they arrive a little after the page.
    std::vector<Node*> ShirtRows() const;
    /// The cells of the store's frame emojis, in its order; each shows the first cell of its sheet once loaded.
    std::vector<Node*> EmojiCells() const;
    /// Whether the last save has been accepted; empty until it has been answered.
    std::optional<bool> Saved() const { return saved_; }

    void Save();
    void Leave();

    /// Shows an entry of the shirts larger, with its name and the picture of `image`, over the preview.
    void ShowDetail(const std::string& entryName, const Node* image);
    /// Back from the detail to the page.
    void CloseDetail();
    /// Shows or hides the page's lists and buttons, and with them an entry's detail, leaving the human in view.
    void ShowPage(bool shown);
    /// The player's head picture beside the title.
    void ShowHeadImage(const render::TexturePtr& texture);
    /// The player's balance, as the host app says it.
    void ShowMoney(const std::string& text);

    /// What a save would make the outfit, one line each: the shirt, the skin and the height tried on since the page
    /// opened.
    std::vector<std::string> TriedOn() const;
    /// Lists the lines in the cart at the page's foot, one to a cell as far as it has cells, and slides it up into
    /// view, sized to its rows; without a line, its first cell says that the cart is empty. The shop's Lua decides
    /// when, and closes it again.
    void ShowCart(const std::vector<std::string>& lines);
    /// The cart's sliding panel, made with the page and hidden until it is shown.
    Node* Cart() const;

private:
    void Start() override;
    void OnDestroy() override;

    /// Makes a copy of the entry at `entryPath`, named `prefix` and the item's id, for each item of the store's tag,
    /// and has `fill` make it show that item.
    void ListStore(int32_t tag, const std::string& entryPath, const std::string& prefix,
                   std::function<void(DressingRoomView&, Node&, const proto::ResourceInfo&)> fill);
    void ListShirts();
    void ListEmojis();
    /// Plays the emoji of that store id in its cell, and stops the one picked before.
    void PickEmoji(const std::string& id, const Handle<Node>& image);
    /// Shows the shirt's own picture on its row.
    void LoadPicture(Node& row, const std::string& fileName);
    /// Puts on the preview human what the player wears now.
    void WearSavedOutfit();
    void TryShirt(int64_t resId);
    void TrySkin(Vector3 colour);
    void TryHeight(float height);
    /// Marks the shirt, the skin and the height chosen here, and only those.
    void MarkChosen();
    /// One answer to the save numbered `save`; answers of an earlier save are too late to count.
    void Answered(int save, bool accepted);
    /// Ends the latest save, showing how it went.
    void Finish(bool accepted);

    TaskScope requests_;
    std::vector<Handle<Node>> shirtRows_, emojiCells_;
    /// The store id and the image of the emoji that plays.
    std::optional<std::pair<std::string, Handle<Node>>> playing_;
    std::vector<Subscription> listening_;
    Handle<Node> cart_;
    std::optional<int64_t> shirt_;
    std::optional<Vector3> skin_;
    std::optional<float> height_;
    /// The proportions of the outfit as stored, which a new height keeps; empty until they have been read.
    std::shared_ptr<const proto::BodyScale> storedScale_;
    /// The shirt of the stored outfit, which is marked until another is tried on.
    std::optional<int64_t> storedShirt_;
    std::optional<bool> saved_;
    /// The number of the latest save, and how many of its answers are still to come.
    int save_ = 0;
    int waiting_ = 0;
    bool accepted_ = true;
};

}  // namespace qv
