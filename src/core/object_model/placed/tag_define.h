#pragma once

/// The tags of nodes, which have nothing to do with the tags that scripts give to entities.
namespace qv::TagDefine {

inline constexpr char DefaultTag[] = "Untagged";
/// The node of a part that reports lasting contacts.
inline constexpr char CollisionStayTag[] = "CollisionStayTag";
inline constexpr char EditorTool[] = "EditorTool";
/// The node of a welded assembly.
inline constexpr char SplitParent[] = "SplitParent";

}  // namespace qv::TagDefine
