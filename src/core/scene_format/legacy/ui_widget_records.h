/*
 * Declares the records of UI widgets: texts, images, the controls a user operates, event handlers
 * and tool tips. The six controls built on UiSelectableRecord share its members, but each spells
 * out the whole stored order in its own QV_FIELDS. Button and scroll bar begin alike, and so do
 * toggle, slider, input field and drop-down, with a different beginning. After the common part
 * each goes its own way, so a shared field can sit at another position in each. Toggle and input
 * field also clear some references once they are read.
 */
#pragma once

#include "core/scene_format/enums/part_enums.h"
#include "core/scene_format/enums/ui_enums.h"
#include "core/scene_format/legacy/record.h"
#include "engine/math/vector3.h"
#include "engine/math/vector4.h"

namespace qv::legacy {

struct UiTextComponent : Record {
    bool AlignByGeometry = false;
    ContentAlignment Alignment{};
    OptionalString Fonts;
    int32_t FontSize = 0;
    HorizontalTextOverflow HorizontalOverflow{};
    float LineSpacing = 0;
    bool RayCastTarget = false;
    bool ResizeTextForBestFit = false;
    bool SupportRichText = false;
    OptionalString Text;
    Vector3 TextColor;
    // Opacity, kept apart because TextColor has room for three components only. The other colours
    // here with a matching field ending in A are split the same way.
    float TextColorA = 0;
    VerticalTextOverflow VerticalOverflow{};
    TextOutLine TextOutline{};

    QV_FIELDS(AlignByGeometry, Alignment, Fonts, FontSize, HorizontalOverflow, LineSpacing, RayCastTarget,
              ResizeTextForBestFit, SupportRichText, Text, TextColor, TextColorA, VerticalOverflow, TextOutline)
};

struct UiImageComponent : Record {
    float FillAmount = 0;
    bool FillCenter = false;
    bool FillClockwise = false;
    ImageFillMethod FillMethod{};
    Vector4 Border;
    int32_t FillOrigin = 0;
    Vector3 ImageColor;
    float ImageColorA = 0;
    ImageDrawMode ImageCurType{};
    bool PreserveAspect = false;
    bool RayCastTarget = false;
    // The picture has three stored forms, this text, the bytes and GoodsID_SourceImage. The record
    // allows several at once and does not say which one wins.
    OptionalString SourceImage;
    OptionalBytes SourceImageByte;
    int64_t GoodsID_SourceImage = 0;

    // Not stored.
    OptionalString BackSourceImage;

    QV_FIELDS(FillAmount, FillCenter, FillClockwise, FillMethod, Border, FillOrigin, ImageColor, ImageColorA,
              ImageCurType, PreserveAspect, RayCastTarget, SourceImage, SourceImageByte, GoodsID_SourceImage)
};

// Has no fields, so nothing about the picture itself is kept here.
struct UiRawImageComponent : Record {
    QV_FIELDS()
};

/// A sprite sheet shown frame by frame.
struct FrameImageComponent : Record {
    bool Active = false;
    // This and Playing are two separate stored values, at positions 1 and 2; neither is derived
    // from the other.
    bool IsPlaying = false;
    bool Playing = false;
    // One byte for each direction, so at most 255 tiles across and 255 down. Count is wider
    // because the product can reach 65025, and it is stored, not computed from the two.
    uint8_t TilesX = 0;
    uint8_t TilesY = 0;
    int32_t Count = 0;
    float Frametime = 0;
    float Cycleinterval = 0;
    bool Looped = false;

    // Not stored.
    RuntimeObject CurTexture;
    // This and the two fields below are progress at run time: a record that was read starts again
    // at frame 0, whatever IsPlaying says.
    int32_t CurFrame = 0;
    float LoopTime = -1;
    float CurFrameTime = 0;

    QV_FIELDS(Active, IsPlaying, Playing, TilesX, TilesY, Count, Frametime, Cycleinterval, Looped)
};

/// What the widgets that react to the pointer share; each stores it in an order of its own.
struct UiSelectableRecord : Record {
    bool Enable = false;
    bool Interactable = false;
    NavigationMode Navigation{};
    UITransition Transition{};
    float ColorMultiplier = 0;
    float FadeDuration = 0;
    Vector3 NormalColor;
    float NormalColorA = 0;
    Vector3 HighlightedColor;
    float HighlightedColorA = 0;
    Vector3 PressedColor;
    float PressedColorA = 0;
    Vector3 DisabledColor;
    float DisabledColorA = 0;
    // There are four triggers but three sprites: no sprite is stored for the normal state.
    OptionalString NormalTrigger;
    OptionalString HighlightedTrigger;
    OptionalString PressedTrigger;
    OptionalString DisabledTrigger;
    OptionalString HighlightedSprite;
    OptionalString PressedSprite;
    OptionalString DisabledSprite;
    // The goods numbers go with the three sprites above and are stored beside them, far from them
    // in the array.
    int64_t GoodsID_HighlightedSprite = 0;
    int64_t GoodsID_PressedSprite = 0;
    int64_t GoodsID_DisabledSprite = 0;

    // Not stored.
    OptionalString BackDisabledSprite;
    // These six copies are in none of the field lists below, so they are empty after reading.
    OptionalString BackHighlightedSprite;
    OptionalString BackPressedSprite;
    OptionalString DataBackDisabledSprite;
    OptionalString DataBackHighlightedSprite;
    OptionalString DataBackPressedSprite;
};

struct UiButtonComponent : UiSelectableRecord {
    OptionalString OnClickEvent;
    Vector3 NormalImageColor;

    // Positions 0 to 17 are the same as in UiScrollbarComponent. Then come a gap at 18,
    // OnClickEvent at 19 and Enable at 20. The goods numbers run disabled, highlighted, pressed
    // from 26 to 28, in the order of the sprites earlier in the list.
    QV_FIELDS(ColorMultiplier, DisabledColor, DisabledColorA, DisabledSprite, DisabledTrigger, FadeDuration,
              HighlightedColor, HighlightedColorA, HighlightedSprite, HighlightedTrigger, Interactable, NormalColor,
              NormalColorA, NormalTrigger, PressedColor, PressedColorA, PressedSprite, PressedTrigger, kGap,
              OnClickEvent, Enable, kGap, kGap, kGap, Navigation, Transition, GoodsID_DisabledSprite,
              GoodsID_HighlightedSprite, GoodsID_PressedSprite, NormalImageColor)
};

struct UiScrollbarComponent : UiSelectableRecord {
    float Value = 0;
    float Size = 0;
    int32_t NumberOfSteps = 0;
    OptionalString OnValueChangedEvent;
    DirectionSlider Direction{};
    int32_t Handle = 0;

    // After the common 18 values come five gaps, 18 to 22, so Value is at 23. Enable is at 27 here
    // but at 20 in the button, which is why the two can't share one list.
    QV_FIELDS(ColorMultiplier, DisabledColor, DisabledColorA, DisabledSprite, DisabledTrigger, FadeDuration,
              HighlightedColor, HighlightedColorA, HighlightedSprite, HighlightedTrigger, Interactable, NormalColor,
              NormalColorA, NormalTrigger, PressedColor, PressedColorA, PressedSprite, PressedTrigger, kGap, kGap, kGap,
              kGap, kGap, Value, Size, NumberOfSteps, OnValueChangedEvent, Enable, kGap, kGap, Navigation, Transition,
              GoodsID_DisabledSprite, GoodsID_HighlightedSprite, GoodsID_PressedSprite, Direction, Handle)
};

struct UiToggleComponent : UiSelectableRecord {
    bool IsOn = false;
    ToggleEffect ToggleTransition{};
    OptionalString OnValueChangedEvent;
    // This and Graphic are cleared after reading, so they hold a GUID only once something sets
    // them again.
    int32_t TargetGraphic = 0;
    int32_t Graphic = 0;

    // Not stored.
    int32_t Version = 0;

    /// Drops the stored GUIDs of the graphics.
    void OnAfterDeserialize();

    // Positions 0 to 16 are shared with the slider, input field and drop-down below. The states
    // run in another order than in the button: position 26 is the goods number of the pressed
    // sprite here and of the disabled sprite there.
    QV_FIELDS(Interactable, kGap, HighlightedColor, HighlightedColorA, DisabledColor, DisabledColorA, NormalColor,
              NormalColorA, PressedColor, PressedColorA, PressedTrigger, NormalTrigger, HighlightedTrigger,
              DisabledTrigger, PressedSprite, HighlightedSprite, DisabledSprite, IsOn, ToggleTransition, kGap,
              ColorMultiplier, FadeDuration, Enable, kGap, Navigation, Transition, GoodsID_PressedSprite,
              GoodsID_HighlightedSprite, GoodsID_DisabledSprite, OnValueChangedEvent, TargetGraphic, Graphic)
};

struct UiSliderComponent : UiSelectableRecord {
    float Value = 0;
    OptionalString OnValueChangedEvent;
    float minValue = 0;
    float maxValue = 0;
    bool wholeNumbersSlider = false;
    DirectionSlider Direction{};
    // FillRect and HandleRect keep what the file holds; the slider declares no hook of its own to
    // clear them, as the toggle does.
    int32_t FillRect = 0;
    int32_t HandleRect = 0;

    // Three gaps follow the common part, so Value is at 20. FadeDuration is the last entry, at 38,
    // away from ColorMultiplier at 24; an array that ends earlier leaves it 0.
    QV_FIELDS(Interactable, kGap, HighlightedColor, HighlightedColorA, DisabledColor, DisabledColorA, NormalColor,
              NormalColorA, PressedColor, PressedColorA, PressedTrigger, NormalTrigger, HighlightedTrigger,
              DisabledTrigger, PressedSprite, HighlightedSprite, DisabledSprite, kGap, kGap, kGap, Value, kGap, kGap,
              OnValueChangedEvent, ColorMultiplier, minValue, maxValue, wholeNumbersSlider, Enable, Direction, kGap,
              Navigation, Transition, GoodsID_PressedSprite, GoodsID_HighlightedSprite, GoodsID_DisabledSprite,
              FillRect, HandleRect, FadeDuration)
};

struct UiInputFieldComponent : UiSelectableRecord {
    OptionalString InputFieldtext;
    int32_t CharacterLimit = 0;
    InputContentType ContentType{};
    InputLineType LineType{};
    int32_t CaretWidth = 0;
    bool CustomCaretColor = false;
    Vector3 CaretColor;
    float CaretColorA = 0;
    Vector3 SelectionColor;
    float SelectionColorA = 0;
    bool ShouldHideMobileInput = false;
    bool ReadOnly = false;
    // This and TextComponent are GUIDs that OnAfterDeserialize sets to 0 after each read.
    int32_t Placeholder = 0;
    int32_t TextComponent = 0;
    TextInputType InputType{};
    ScreenKeyboardType KeyboartType{};
    InputValidation CharacterValidation{};

    // Not stored.
    int32_t Version = 0;

    /// Drops the stored GUIDs of the texts.
    void OnAfterDeserialize();

    // Placeholder and TextComponent must stay listed at 39 and 40 even though reading drops them:
    // without them InputType, KeyboartType and CharacterValidation would move from 41 to 43 down
    // to 39 to 41, and stored files would be misread.
    QV_FIELDS(Interactable, kGap, HighlightedColor, HighlightedColorA, DisabledColor, DisabledColorA, NormalColor,
              NormalColorA, PressedColor, PressedColorA, PressedTrigger, NormalTrigger, HighlightedTrigger,
              DisabledTrigger, PressedSprite, HighlightedSprite, DisabledSprite, kGap, InputFieldtext, CharacterLimit,
              ContentType, LineType, CaretWidth, CustomCaretColor, CaretColor, CaretColorA, SelectionColor,
              SelectionColorA, ShouldHideMobileInput, ReadOnly, ColorMultiplier, FadeDuration, Enable, kGap, Navigation,
              Transition, GoodsID_PressedSprite, GoodsID_HighlightedSprite, GoodsID_DisabledSprite, Placeholder,
              TextComponent, InputType, KeyboartType, CharacterValidation)
};

struct UiDropdownComponent : UiSelectableRecord {
    int32_t value = 0;
    OptionalString TextOption;
    OptionalString SpriteName;
    OptionalString OnValueChangedEvent;
    // Both the list and each text in it may be nil, so no list, an empty list, an entry without
    // text and an entry with empty text are four different things and survive a round trip.
    OptionalList<OptionalString> OptionsList;
    // Stored for itself and not taken from the length of OptionsList, which may be nil.
    int32_t DropdownItemCount = 0;
    OptionalList<OptionalString> OptionsSpriteList;
    int32_t Template = 0;
    int32_t CaptionText = 0;
    int32_t CaptionImage = 0;
    int32_t ItemText = 0;
    int32_t ItemImage = 0;

    // ColorMultiplier and FadeDuration come straight after the common part, at 17 and 18, where
    // the slider has gaps. The value is at 20 and OptionsList at 26, while OptionsSpriteList
    // stands apart from it at 34.
    QV_FIELDS(Interactable, kGap, HighlightedColor, HighlightedColorA, DisabledColor, DisabledColorA, NormalColor,
              NormalColorA, PressedColor, PressedColorA, PressedTrigger, NormalTrigger, HighlightedTrigger,
              DisabledTrigger, PressedSprite, HighlightedSprite, DisabledSprite, ColorMultiplier, FadeDuration, kGap,
              value, TextOption, SpriteName, OnValueChangedEvent, kGap, Enable, OptionsList, kGap, Navigation,
              Transition, GoodsID_PressedSprite, GoodsID_HighlightedSprite, GoodsID_DisabledSprite, DropdownItemCount,
              OptionsSpriteList, Template, CaptionText, CaptionImage, ItemText, ItemImage)
};

// Not built on UiSelectableRecord although it has Interactable: it stores no colours, sprites or
// transition.
struct UiJoyStickComponent : Record {
    OptionalString AbName;
    float BeginX = 0;
    float BeginY = 0;
    OptionalString CallBackEvent;
    float OffsetBeginX = 0;
    float OffsetBeginY = 0;
    OptionalString ResName;
    OptionalString UiComponent;
    float TouchEndX = 0;
    float TouchEndY = 0;
    bool Interactable = false;

    // Not stored.
    bool IsBuild = false;

    QV_FIELDS(AbName, BeginX, BeginY, CallBackEvent, OffsetBeginX, OffsetBeginY, ResName, UiComponent, TouchEndX,
              TouchEndY, Interactable)
};

// Each event has one optional text, and nil stays distinct from an empty one. The list stores them
// in the order of the members.
struct UiEventComponent : Record {
    OptionalString OnBeginDragEvent;
    OptionalString OnDragEvent;
    OptionalString OnDropEvent;
    OptionalString OnEndDragEvent;
    OptionalString OnPointerDownEvent;
    OptionalString OnPointerEnterEvent;
    OptionalString OnPointerExitEvent;
    OptionalString OnPointerUpEvent;

    QV_FIELDS(OnBeginDragEvent, OnDragEvent, OnDropEvent, OnEndDragEvent, OnPointerDownEvent, OnPointerEnterEvent,
              OnPointerExitEvent, OnPointerUpEvent)
};

struct ToolTipsComponent : Record {
    OptionalString ToolTips;
    bool isShow = false;

    QV_FIELDS(ToolTips, isShow)
};

struct SelectBoxComponent : Record {
    Vector3 LineColor;
    Vector3 SurfaceColor;
    float LineWidth = 0;
    float LineColorA = 0;
    float SurfaceColorA = 0;
    // A float, unlike ParentID, so it is stored in the floating-point form; changing the type
    // would change the format.
    float SurfaceId = 0;
    int32_t ParentID = 0;
    bool isShow = false;
    bool isAnchoring = false;
    SelectBoxType selectBoxType{};

    // The line and surface colours come first and their opacities only at 3 and 4, after
    // LineWidth.
    QV_FIELDS(LineColor, SurfaceColor, LineWidth, LineColorA, SurfaceColorA, SurfaceId, ParentID, isShow, isAnchoring,
              selectBoxType)
};

}  // namespace qv::legacy
