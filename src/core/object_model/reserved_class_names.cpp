#include "core/object_model/reserved_class_names.h"

#include <algorithm>

namespace qv {
namespace {

/// Classes that files and scripts may name but that no folder builds yet, and the root of the class tree, which is
/// never registered. A class that is built declares the same name and number in its Describe, and its row may then go.
constexpr QVEntitySerializerHelper::ClassName kReserved[] = {
    {QVUiButtonIndex, "UiButton"},
    {QVUiContentIndex, "UiContent"},
    {QVUiDropdownIndex, "UiDropdown"},
    {QVUiGridLayoutsIndex, "UiGridLayouts"},
    {QVUiHorLayoutsIndex, "UiHorLayouts"},
    {QVUiImageIndex, "UiImage"},
    {QVUiInputFieldIndex, "UiInputField"},
    {QVUiLayoutsElementIndex, "UiLayoutsElement"},
    {QVUiMaskIndex, "UiMask"},
    {QVUiRawImageIndex, "UiRawImage"},
    {QVUiScrollbarIndex, "UiScrollbar"},
    {QVUiScrollRectIndex, "UiScrollRect"},
    {QVUiScrollRectContentIndex, "UiScrollRectContent"},
    {QVUiScrollRectViewPortIndex, "UiScrollRectViewPort"},
    {QVUiSliderIndex, "UiSlider"},
    {QVUiTextIndex, "UiText"},
    {QVUiToggleIndex, "UiToggle"},
    {QVUiVerLayoutsIndex, "UiVerLayouts"},
    {QVBillBoardGuiIndex, "BillBoardGui"},
    {QVDecalIndex, "Decal"},
    {QVParticleIndex, "Particle"},
    {QVSurfaceGuiIndex, "SurfaceGui"},
    {QVTerrainIndex, "Terrain"},
    {QVUnionOperationIndex, "UnionOperation"},
    {QVNegateOperationIndex, "NegateOperation"},
    {QVUnionMeshDataManagerIndex, "UnionMeshDataManager"},
    {QVDanceAnimationIndex, "DanceAnimation"},
    {QVFrameEmojiIndex, "FrameEmoji"},
    {QVTextAudioIndex, "TextAudio"},
    {QVTrailRendererIndex, "Trail"},
    {QVTranslateServiceIndex, "TranslateService"},
    {QVLanguageTableIndex, "LanguageTable"},
    {QVLineRendererIndex, "Line"},
    {QVUiViewPortIndex, "UiViewPort"},
    {QVObjectIndex, "QVObject"},
    {QVBaseUiLayoutIndex, "BaseUiLayout"},
};

}  // namespace

std::span<const QVEntitySerializerHelper::ClassName> ReservedClassNames() {
    return kReserved;
}

int16_t ReservedClassIndex(std::string_view name) {
    const auto found = std::ranges::find(kReserved, name, &QVEntitySerializerHelper::ClassName::name);
    return found != std::end(kReserved) ? found->index : int16_t{NoEntityIndex};
}

std::optional<std::string_view> ReservedClassName(int32_t index) {
    const auto found = std::ranges::find(kReserved, index, &QVEntitySerializerHelper::ClassName::index);
    return found != std::end(kReserved) ? std::optional(found->name) : std::nullopt;
}

}  // namespace qv
