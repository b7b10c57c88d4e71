/*
 * Declares the records that place and arrange UI elements: rectangles, masks, layouts, scroll
 * areas and the surfaces in the world that carry a UI. They hold values and do no layout
 * themselves. Values are stored by their position in QV_FIELDS, where kGap keeps a position that
 * no field uses, so entries must keep their order and new ones go at the end. Records with an
 * empty list say what they have to say by their type.
 */
#pragma once

#include "core/scene_format/enums/part_enums.h"
#include "core/scene_format/enums/ui_enums.h"
#include "core/scene_format/legacy/record.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace qv::legacy {

struct UiRectTransfromComponent : Record {
    Vector2 AnchoredPosition;
    Vector3 AnchoredPosition3D;
    Vector2 AnchorMin;
    Vector3 LocalPosition;
    Vector3 LocalScale;
    Vector2 OffsetMax;
    Vector2 OffsetMin;
    Vector2 Pivot;
    Vector3 Position;
    Vector2 SizeDelta;
    // Starts as all zeros, not as the identity rotation; LocalEulerAngles is stored beside it and
    // neither is worked out from the other here.
    Quaternion Rotation{0, 0, 0, 0};
    bool IsVisable = false;
    Vector3 LocalEulerAngles;
    int32_t ZIndex = 0;
    Vector2 RelativeSize;
    Vector2 AnchorMax;

    // The list departs from the order of the members: position 2 is a gap, so AnchorMin is at 3,
    // and AnchorMax comes last at 16, far from AnchorMin.
    QV_FIELDS(AnchoredPosition, AnchoredPosition3D, kGap, AnchorMin, LocalPosition, LocalScale, OffsetMax, OffsetMin,
              Pivot, Position, SizeDelta, Rotation, IsVisable, LocalEulerAngles, ZIndex, RelativeSize, AnchorMax)
};

struct UiPositonComponent : Record {
    Vector3 LocalPosition;

    QV_FIELDS(LocalPosition)
};

// Holds a ZIndex alone; UiRectTransfromComponent stores one of its own, and nothing here keeps the
// two equal.
struct ZIndexComponent : Record {
    int32_t ZIndex = 0;

    QV_FIELDS(ZIndex)
};

struct UiMaskComponent : Record {
    bool ShowMaskGraphic = false;

    QV_FIELDS(ShowMaskGraphic)
};

struct UiContentComponent : Record {
    ContentFitMode HorizontalFit{};
    ContentFitMode VerticalFit{};

    QV_FIELDS(HorizontalFit, VerticalFit)
};

struct UiLayoutsElementComponent : Record {
    bool IgnoreLayout = false;
    float MinWidth = 0;
    float MinHeight = 0;
    float PreferredWidth = 0;
    float PreferredHeight = 0;
    float FlexibleWidth = 0;
    float FlexibleHeight = 0;
    int32_t LayoutPriority = 0;

    QV_FIELDS(IgnoreLayout, MinWidth, MinHeight, PreferredWidth, PreferredHeight, FlexibleWidth, FlexibleHeight,
              LayoutPriority)
};

/// A row or a column of children.
struct UiLineLayoutRecord : Record {
    int32_t Left = 0;
    int32_t Right = 0;
    int32_t Top = 0;
    int32_t Bottom = 0;
    float Spacing = 0;
    BoxAlignment ChildAlignment{};
    bool ChildControlWidth = false;
    bool ChildControlHeight = false;
    bool ChildForceExpandWidth = false;
    bool ChildForceExpandHeight = false;

    // Both layouts below inherit this list. A member added to one of them would not be stored, as
    // the list can name only what this struct has.
    QV_FIELDS(Left, Right, Top, Bottom, Spacing, ChildAlignment, ChildControlWidth, ChildControlHeight,
              ChildForceExpandWidth, ChildForceExpandHeight)
};

// Rows and columns have the same members and the same stored values. Only the type tells them
// apart, so they must stay two structs and not become aliases of one.
struct UiHorLayoutsComponent : UiLineLayoutRecord {};
struct UiVerLayoutsComponent : UiLineLayoutRecord {};

struct UiGridLayoutsComponent : Record {
    int32_t Left = 0;
    int32_t Right = 0;
    int32_t Top = 0;
    int32_t Bottom = 0;
    Vector2 CellSize;
    // A pair, where UiLineLayoutRecord has a single number; this and the fields for cells are why
    // the grid has a list of its own.
    Vector2 Spacing;
    GridCorner StartCorner{};
    GridAxis StartAxis{};
    BoxAlignment ChildAlignment{};
    GridConstraint Constraint{};
    int32_t ConstraintCount = 0;

    QV_FIELDS(Left, Right, Top, Bottom, CellSize, Spacing, StartCorner, StartAxis, ChildAlignment, Constraint,
              ConstraintCount)
};

struct UiScrollRectComponent : Record {
    bool Horizontal = false;
    bool Vertical = false;
    ScrollMovement MovementType{};
    float Elasticity = 0;
    bool Inertia = false;
    float DecelerationRate = 0;
    float ScrollSensitivity = 0;
    ScrollbarVisibility scrollbarVisibility{};
    OptionalString OnValueChanged;
    ScrollbarVisibility VerticalscrollbarVisibility{};
    bool Interactable = false;
    bool Enable = false;
    // This and the next three are read from the file and then set to 0 by OnAfterDeserialize, so
    // code that needs the elements can't take them from a record just read.
    int32_t ViewportID = 0;
    int32_t VerticalScrollbarID = 0;
    int32_t HorizontalScrollbarID = 0;
    int32_t ContentID = 0;

    // Not stored.
    int32_t Version = 0;
    float VerticalNormalizedPosition = 0;
    float HorizontalNormalizedPosition = 0;

    /// Drops the stored GUIDs of the viewport, the scroll bars and the content.
    void OnAfterDeserialize();

    // The four GUIDs stay listed at positions 12 to 15 although reading drops them, as they are
    // still part of the array that is written.
    QV_FIELDS(Horizontal, Vertical, MovementType, Elasticity, Inertia, DecelerationRate, ScrollSensitivity,
              scrollbarVisibility, OnValueChanged, VerticalscrollbarVisibility, Interactable, Enable, ViewportID,
              VerticalScrollbarID, HorizontalScrollbarID, ContentID)
};

// Carries a state of its own, unlike UiActivateComponent further down, which has no fields.
struct GameUIActivateComponent : Record {
    bool isActivate = false;
    ScreenOrientationType screenOrientationType{};

    QV_FIELDS(isActivate, screenOrientationType)
};

struct BillBoardGuiComponent : Record {
    bool KeepSacle = false;
    bool AlwaysOnTop = false;
    bool ClipChild = false;
    Vector2 Size;
    Vector3 Offset;
    Vector3 WorldSpaceOffset;
    float MaxDistance = 0;

    // Not stored.
    RuntimeObject Mask2D;

    // Mask2D is left out, so it has to be set up again after reading.
    QV_FIELDS(KeepSacle, AlwaysOnTop, ClipChild, Size, Offset, WorldSpaceOffset, MaxDistance)
};

struct SurfaceGuiComponent : Record {
    SurfaceType SurfaceGuiType{};
    bool Active = false;
    bool AlwaysOnTop = false;
    bool ClipChild = false;
    int32_t PunchDistance = 0;

    QV_FIELDS(SurfaceGuiType, Active, AlwaysOnTop, ClipChild, PunchDistance)
};

struct SurfaceGuiScale : Record {
    Vector3 Scale;
    Vector3 Extents;
    Vector3 Position;
    // Zeros again, not the identity, until a rotation is read or set.
    Quaternion Rotation{0, 0, 0, 0};

    QV_FIELDS(Scale, Extents, Position, Rotation)
};

// With no fields, the presence of the record is all it tells. The six structs that follow work the
// same way, and each needs its own type because records are found by type.
struct BillboardComponent : Record {
    QV_FIELDS()
};

struct GameNormalUiComponent : Record {
    QV_FIELDS()
};

struct UiActivateComponent : Record {
    QV_FIELDS()
};

struct UiCanvasComponent : Record {
    QV_FIELDS()
};

struct UiRefreshLayoutComponent : Record {
    QV_FIELDS()
};

struct UiScrollRectContentComponent : Record {
    QV_FIELDS()
};

struct UiScrollRectViewPortComponent : Record {
    QV_FIELDS()
};

}  // namespace qv::legacy
