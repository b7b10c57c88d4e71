/*
 * Holds the engine's own component kinds for interface descriptions: a table from type name to a
 * maker and the round in which it runs. A maker adds its component to the node, reads the settings
 * through PrefabFields and passes on those that are present, so the rest mostly keep the
 * component's own defaults. References to other components are looked up while the maker runs, so
 * what they name must have been made before. The rounds see to that: graphics, groups and canvases
 * first, then controls, masks and layout, and the scroll view last.
 */
#include "engine/ui/ui_prefab_kinds.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>

#include "engine/render/builtin_assets.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/clip.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/range_controls.h"
#include "engine/ui/rect_flip.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_prefab.h"
#include "engine/ui/widget_support.h"

namespace qv::ui {
namespace {

// Calls the setter only for a key that was present. A present 0 or false still counts as a value
// and is set, which differs from leaving the key out.
template <class T, class Setter>
void Apply(const std::optional<T>& value, Setter&& set) {
    if (value) set(*value);
}

/// A name of a list, as the description writes it; anything else fails the description.
template <class Enum, size_t N>
Enum Named(std::string_view key, const std::string& name, const std::pair<const char*, Enum> (&names)[N]) {
    // The match is exact, including case: "Sliced" does not find "sliced" and ends in the
    // exception below.
    for (const auto& [text, value] : names) {
        if (name == text) return value;
    }
    throw std::runtime_error("\"" + std::string(key) + "\" has no value \"" + name + "\"");
}

// Pictures and texts let rays pass unless they ask for them, so that a plate or a label never hides what lies below.

void MakeImage(Node& node, const PrefabFields& fields) {
    Image& image = node.AddComponent<Image>();
    Apply(fields.Colour("color"), [&](Color color) { image.SetColor(color); });
    if (const std::optional<std::string> sprite = fields.String("sprite")) {
        // The border is read only along with a sprite. It takes effect with exactly four numbers,
        // passed on in the order they are written; any other count leaves the edges at their
        // default without failing the description.
        const std::vector<float> border = fields.Numbers("border");
        Vector4 edges;
        if (border.size() == 4) edges = {border[0], border[1], border[2], border[3]};
        // When no texture comes back, the image simply stays without a sprite; the description
        // does not fail.
        if (render::TexturePtr texture = render::LoadBuiltinTexture(*sprite)) {
            image.SetSprite(SpriteFromTexture(std::move(texture), edges));
        }
    }
    static constexpr std::pair<const char*, Image::Type> kTypes[] = {{"simple", Image::Type::Simple},
                                                                     {"sliced", Image::Type::Sliced},
                                                                     {"tiled", Image::Type::Tiled},
                                                                     {"filled", Image::Type::Filled}};
    Apply(fields.String("type"), [&](const std::string& name) { image.SetType(Named("type", name, kTypes)); });
    static constexpr std::pair<const char*, Image::FillMethod> kFills[] = {
        {"horizontal", Image::FillMethod::Horizontal},
        {"vertical", Image::FillMethod::Vertical},
        {"radial90", Image::FillMethod::Radial90},
        {"radial180", Image::FillMethod::Radial180},
        {"radial360", Image::FillMethod::Radial360}};
    // Comes after "type" and wins over it: "sliced" together with a "fill" of "vertical" ends up
    // as Filled. The type is set before the name of the fill is checked, which does no harm, as a
    // wrong name throws and the builder destroys the whole tree.
    Apply(fields.String("fill"), [&](const std::string& name) {
        image.SetType(Image::Type::Filled);
        image.SetFillMethod(Named("fill", name, kFills));
    });
    Apply(fields.Number("fillAmount"), [&](float amount) { image.SetFillAmount(amount); });
    Apply(fields.Integer("fillOrigin"), [&](int origin) { image.SetFillOrigin(origin); });
    Apply(fields.Flag("preserveAspect"), [&](bool preserve) { image.SetPreserveAspect(preserve); });
    image.SetRaycastTarget(fields.Flag("raycastTarget").value_or(false));
}

void MakeText(Node& node, const PrefabFields& fields) {
    Text& text = node.AddComponent<Text>();
    // A font that is not named and one that the library does not find both lead to the default
    // from TextFont().
    FontPtr font = fields.String("font") ? FontLibrary::Find(*fields.String("font")) : nullptr;
    text.SetFont(font ? font : TextFont());
    text.SetText(fields.String("text").value_or(""));
    text.SetFontSize(fields.Number("size").value_or(14.0f));
    Apply(fields.Colour("color"), [&](Color color) { text.SetColor(color); });
    // Clamped before the cast, so that the enum receives only 0 to 8: 12 becomes 8, -1 becomes 0,
    // and a missing key gives 4.
    text.SetAlignment(static_cast<TextAlignment>(std::clamp(fields.Integer("alignment").value_or(4), 0, 8)));
    Apply(fields.Flag("wrap"), [&](bool wrap) { text.SetWordWrap(wrap); });
    Apply(fields.Flag("richText"), [&](bool rich) { text.SetRichText(rich); });
    Apply(fields.Integer("outline"), [&](int outline) {
        // Without a material for this outline, the text keeps the one it has.
        if (render::MaterialPtr material = TextOutlineMaterial(outline)) text.SetMaterial(std::move(material));
    });
    text.SetRaycastTarget(fields.Flag("raycastTarget").value_or(false));
}

// Made in round 0, so that a Toggle of round 1 finds its group even when the group stands later in
// the tree.
void MakeToggleGroup(Node& node, const PrefabFields& fields) {
    node.AddComponent<ToggleGroup>().allowSwitchOff = fields.Flag("allowSwitchOff").value_or(false);
}

void MakeCanvas(Node& node, const PrefabFields& fields) {
    Canvas& canvas = node.AddComponent<Canvas>();
    static constexpr std::pair<const char*, RenderMode> kModes[] = {{"screen", RenderMode::ScreenOverlay},
                                                                    {"world", RenderMode::World}};
    Apply(fields.String("renderMode"),
          [&](const std::string& name) { canvas.SetRenderMode(Named("renderMode", name, kModes)); });
    Apply(fields.Integer("sortingOrder"), [&](int order) { canvas.SetSortingOrder(order); });
    // A reference resolution makes the canvas scale with the screen.
    Apply(fields.Vector("referenceResolution"), [&](Vector2 reference) {
        // The match value is read only here, so "matchWidthOrHeight" has no effect without
        // "referenceResolution". Left out beside one, it is 0.
        canvas.SetScaler({.mode = CanvasScaler::Mode::ScaleWithScreenSize,
                          .referenceResolution = reference,
                          .matchWidthOrHeight = fields.Number("matchWidthOrHeight").value_or(0)});
    });
}

void MakeCanvasGroup(Node& node, const PrefabFields& fields) {
    CanvasGroup& group = node.AddComponent<CanvasGroup>();
    Apply(fields.Number("alpha"), [&](float alpha) { group.SetAlpha(alpha); });
    Apply(fields.Flag("blocksRaycasts"), [&](bool blocks) { group.blocksRaycasts = blocks; });
    Apply(fields.Flag("interactable"), [&](bool interactable) { group.interactable = interactable; });
}

/// What every control shares: the graphic that its tints act on, and whether it reacts at all.
void SetUpSelectable(Selectable& selectable, const PrefabFields& fields) {
    // The graphic may sit on any node of the description. It is found because Image and Text
    // belong to round 0 and the controls to round 1. A reference to a node without a graphic
    // throws; no reference leaves the target as the control has it.
    if (Graphic* target = fields.ComponentAt<Graphic>("targetGraphic")) selectable.SetTargetGraphic(target);
    Apply(fields.Flag("interactable"), [&](bool interactable) { selectable.SetInteractable(interactable); });
}

void MakeButton(Node& node, const PrefabFields& fields) {
    SetUpSelectable(node.AddComponent<Button>(), fields);
}

void MakeToggle(Node& node, const PrefabFields& fields) {
    Toggle& toggle = node.AddComponent<Toggle>();
    SetUpSelectable(toggle, fields);
    // Separate from the target graphic of the shared setup: a toggle can name one graphic under
    // "targetGraphic" and another under "graphic".
    if (Graphic* graphic = fields.ComponentAt<Graphic>("graphic")) toggle.SetGraphic(graphic);
    // Set without notifying, as are the starting values of the other controls, so building a tree
    // does not report a change that nobody made.
    Apply(fields.Flag("isOn"), [&](bool on) { toggle.SetIsOnWithoutNotify(on); });
    if (ToggleGroup* group = fields.ComponentAt<ToggleGroup>("group")) toggle.SetGroup(group);
}

// A number outside 0 to 3 falls back to LeftToRight instead of failing the description: 3 is cast
// as it is, while 4 and -1 both give the fallback.
Direction DirectionOf(int stored) {
    return stored >= 0 && stored <= 3 ? static_cast<Direction>(stored) : Direction::LeftToRight;
}

void MakeSlider(Node& node, const PrefabFields& fields) {
    Slider& slider = node.AddComponent<Slider>();
    SetUpSelectable(slider, fields);
    // Rectangles are made with the nodes, before round 0, so this reference does not depend on the
    // rounds.
    if (RectTransform* fill = fields.RectAt("fillRect")) slider.SetFillRect(fill);
    if (RectTransform* handle = fields.RectAt("handleRect")) slider.SetHandleRect(handle);
    // The description lays its parts out for its direction already.
    Apply(fields.Integer("direction"), [&](int direction) { slider.SetDirection(DirectionOf(direction), false); });
    Apply(fields.Number("minValue"), [&](float value) { slider.SetMinValue(value); });
    Apply(fields.Number("maxValue"), [&](float value) { slider.SetMaxValue(value); });
    Apply(fields.Flag("wholeNumbers"), [&](bool whole) { slider.SetWholeNumbers(whole); });
    // Comes last, when the limits and the whole-number flag are in place. With limits of 10 and
    // 50, a value of 30 meets that range and not the one the slider started with. Keep new
    // settings that affect the range above this line.
    Apply(fields.Number("value"), [&](float value) { slider.SetValueWithoutNotify(value); });
}

void MakeScrollbar(Node& node, const PrefabFields& fields) {
    Scrollbar& scrollbar = node.AddComponent<Scrollbar>();
    SetUpSelectable(scrollbar, fields);
    if (RectTransform* handle = fields.RectAt("handleRect")) scrollbar.SetHandleRect(handle);
    // The second argument is false for the same reason as in the slider: the parts already lie as
    // this direction needs them.
    Apply(fields.Integer("direction"), [&](int direction) { scrollbar.SetDirection(DirectionOf(direction), false); });
    Apply(fields.Number("size"), [&](float size) { scrollbar.SetSize(size); });
    Apply(fields.Integer("numberOfSteps"), [&](int steps) { scrollbar.SetNumberOfSteps(steps); });
    // As in the slider, the value follows the settings that shape it, here the size and the number
    // of steps.
    Apply(fields.Number("value"), [&](float value) { scrollbar.SetValueWithoutNotify(value); });
}

void MakeInputField(Node& node, const PrefabFields& fields) {
    InputField& field = node.AddComponent<InputField>();
    SetUpSelectable(field, fields);
    // The field works on a Text elsewhere in the description, which exists by now, as texts are
    // made in round 0. The same holds for the placeholder, which may be any Graphic.
    if (Text* text = fields.ComponentAt<Text>("textComponent")) field.SetTextComponent(text);
    if (Graphic* placeholder = fields.ComponentAt<Graphic>("placeholder")) field.SetPlaceholder(placeholder);
    Apply(fields.Integer("contentType"), [&](int type) {
        // A number outside the enum is ignored and the field keeps its content type, where a wrong
        // name in a list of names would throw. The check relies on Custom being the last
        // enumerator; one added after it would be ignored as well.
        if (type >= 0 && type <= static_cast<int>(ContentType::Custom)) field.SetContentType(ContentType(type));
    });
    Apply(fields.Integer("lineType"), [&](int type) {
        // The same check for line types, with MultiLineNewline as the upper end.
        if (type >= 0 && type <= static_cast<int>(LineType::MultiLineNewline)) field.SetLineType(LineType(type));
    });
    Apply(fields.Integer("characterLimit"), [&](int limit) { field.SetCharacterLimit(limit); });
    Apply(fields.Flag("readOnly"), [&](bool readOnly) { field.SetReadOnly(readOnly); });
    // The text goes in after the content type, the line type and the limit, so the field already
    // has its rules when the text arrives.
    Apply(fields.String("text"), [&](const std::string& text) { field.SetTextWithoutNotify(text); });
}

// Has no settings to read, but takes the fields all the same, because the table holds makers of
// one signature.
void MakeRectMask2D(Node& node, const PrefabFields&) {
    node.AddComponent<RectMask2D>();
}

void MakeMask(Node& node, const PrefabFields& fields) {
    Mask& mask = node.AddComponent<Mask>();
    Apply(fields.Flag("showMaskGraphic"), [&](bool show) { mask.SetShowMaskGraphic(show); });
}

void SetUpGroup(LayoutGroup& group, const PrefabFields& fields) {
    const std::vector<float> padding = fields.Numbers("padding");
    // Padding counts only as exactly four numbers; another count is passed over silently. The
    // casts cut towards zero, so 7.9 becomes 7 and -2.5 becomes -2.
    if (padding.size() == 4) {
        group.SetPadding({static_cast<int>(padding[0]), static_cast<int>(padding[1]), static_cast<int>(padding[2]),
                          static_cast<int>(padding[3])});
    }
    // Passed on as written, without the clamp that MakeText applies to its alignment.
    Apply(fields.Integer("childAlignment"), [&](int alignment) { group.SetChildAlignment(alignment); });
}

// One maker for the horizontal and the vertical group, which take the same settings. The table
// instantiates it for both, so a setting added here needs its setter in both classes.
template <class Group>
void MakeLineGroup(Node& node, const PrefabFields& fields) {
    Group& group = node.AddComponent<Group>();
    SetUpGroup(group, fields);
    Apply(fields.Number("spacing"), [&](float spacing) { group.SetSpacing(spacing); });
    Apply(fields.Flag("childControlWidth"), [&](bool on) { group.SetChildControlWidth(on); });
    Apply(fields.Flag("childControlHeight"), [&](bool on) { group.SetChildControlHeight(on); });
    Apply(fields.Flag("childForceExpandWidth"), [&](bool on) { group.SetChildForceExpandWidth(on); });
    Apply(fields.Flag("childForceExpandHeight"), [&](bool on) { group.SetChildForceExpandHeight(on); });
}

void MakeGridGroup(Node& node, const PrefabFields& fields) {
    GridLayoutGroup& group = node.AddComponent<GridLayoutGroup>();
    SetUpGroup(group, fields);
    Apply(fields.Vector("cellSize"), [&](Vector2 size) { group.SetCellSize(size); });
    // The grid takes a pair here, one number for each axis, while the line groups read a single
    // number under the same key. The wrong form for the group fails the description.
    Apply(fields.Vector("spacing"), [&](Vector2 spacing) { group.SetSpacing(spacing); });
    Apply(fields.Integer("startCorner"), [&](int corner) { group.SetStartCorner(corner); });
    Apply(fields.Integer("startAxis"), [&](int axis) { group.SetStartAxis(axis); });
    Apply(fields.Integer("constraint"), [&](int constraint) { group.SetConstraint(constraint); });
    Apply(fields.Integer("constraintCount"), [&](int count) { group.SetConstraintCount(count); });
}

// A size that is left out keeps the element's default, which is not the same as writing 0: a
// written 0 reaches the setter like any other number.
void MakeLayoutElement(Node& node, const PrefabFields& fields) {
    LayoutElement& element = node.AddComponent<LayoutElement>();
    Apply(fields.Number("minWidth"), [&](float size) { element.SetMinWidth(size); });
    Apply(fields.Number("minHeight"), [&](float size) { element.SetMinHeight(size); });
    Apply(fields.Number("preferredWidth"), [&](float size) { element.SetPreferredWidth(size); });
    Apply(fields.Number("preferredHeight"), [&](float size) { element.SetPreferredHeight(size); });
    Apply(fields.Number("flexibleWidth"), [&](float size) { element.SetFlexibleWidth(size); });
    Apply(fields.Number("flexibleHeight"), [&](float size) { element.SetFlexibleHeight(size); });
    Apply(fields.Integer("layoutPriority"), [&](int priority) { element.SetLayoutPriority(priority); });
    Apply(fields.Flag("ignoreLayout"), [&](bool ignore) { element.SetIgnoreLayout(ignore); });
}

void MakeContentSizeFitter(Node& node, const PrefabFields& fields) {
    ContentSizeFitter& fitter = node.AddComponent<ContentSizeFitter>();
    Apply(fields.Integer("horizontalFit"), [&](int mode) { fitter.SetHorizontalFit(mode); });
    Apply(fields.Integer("verticalFit"), [&](int mode) { fitter.SetVerticalFit(mode); });
}

// Runs in round 2 because it refers to scrollbars, which are made in round 1. In the same round as
// them, a scrollbar later in the tree would not exist yet, and ComponentAt would throw.
void MakeScrollView(Node& node, const PrefabFields& fields) {
    ScrollView& view = node.AddComponent<ScrollView>();
    if (RectTransform* content = fields.RectAt("content")) view.SetContent(content);
    if (RectTransform* viewport = fields.RectAt("viewport")) view.SetViewport(viewport);
    if (Scrollbar* bar = fields.ComponentAt<Scrollbar>("horizontalScrollbar")) view.SetHorizontalScrollbar(bar);
    if (Scrollbar* bar = fields.ComponentAt<Scrollbar>("verticalScrollbar")) view.SetVerticalScrollbar(bar);
    Apply(fields.Integer("horizontalScrollbarVisibility"), [&](int v) { view.SetHorizontalScrollbarVisibility(v); });
    Apply(fields.Integer("verticalScrollbarVisibility"), [&](int v) { view.SetVerticalScrollbarVisibility(v); });
    // These settings are plain members without setters, so a missing key writes back the member's
    // present value and keeps its default.
    view.horizontal = fields.Flag("horizontal").value_or(view.horizontal);
    view.vertical = fields.Flag("vertical").value_or(view.vertical);
    view.movementType = fields.Integer("movementType").value_or(view.movementType);
    view.elasticity = fields.Number("elasticity").value_or(view.elasticity);
    view.inertia = fields.Flag("inertia").value_or(view.inertia);
    view.decelerationRate = fields.Number("decelerationRate").value_or(view.decelerationRate);
    view.scrollSensitivity = fields.Number("scrollSensitivity").value_or(view.scrollSensitivity);
}

}  // namespace

// Gives null for a name that is not in the table, after which the builder tries the registered
// types. The table is built at the first call and not changed afterwards, so the returned pointer
// stays valid until the program ends.
const PrefabKind* FindEnginePrefabKind(std::string_view type) {
    // The number is the round. It must be higher than that of any kind the maker refers to, and
    // below kPrefabRounds, or the builder never reaches it. Toggle has 1 because it needs
    // ToggleGroup and graphics of round 0; ScrollView has 2 because it needs Scrollbar of round 1.
    // The transparent comparison lets find() take a string_view without building a string.
    static const std::map<std::string, PrefabKind, std::less<>> kinds = {
        {"Image", {0, &MakeImage}},
        {"Text", {0, &MakeText}},
        {"ToggleGroup", {0, &MakeToggleGroup}},
        {"Canvas", {0, &MakeCanvas}},
        {"CanvasGroup", {0, &MakeCanvasGroup}},
        {"Button", {1, &MakeButton}},
        {"Toggle", {1, &MakeToggle}},
        {"Slider", {1, &MakeSlider}},
        {"Scrollbar", {1, &MakeScrollbar}},
        {"InputField", {1, &MakeInputField}},
        {"RectMask2D", {1, &MakeRectMask2D}},
        {"Mask", {1, &MakeMask}},
        {"HorizontalLayoutGroup", {1, &MakeLineGroup<HorizontalLayoutGroup>}},
        {"VerticalLayoutGroup", {1, &MakeLineGroup<VerticalLayoutGroup>}},
        {"GridLayoutGroup", {1, &MakeGridGroup}},
        {"LayoutElement", {1, &MakeLayoutElement}},
        {"ContentSizeFitter", {1, &MakeContentSizeFitter}},
        {"ScrollView", {2, &MakeScrollView}},
    };
    const auto found = kinds.find(type);
    return found == kinds.end() ? nullptr : &found->second;
}

}  // namespace qv::ui
