#pragma once

#include <string>
#include <string_view>

namespace qv::packer {

/// A map folder's language table after a save: every row of `held`, in its order, with each cell that `saved` fills
/// taken from `saved`, then the rows that only `saved` has and that carry a translation. A language that only one of
/// them has keeps its columns. Texts that the editor merely captured, with nothing translated, are not added, and
/// nothing that the folder held is lost. Returns `held` itself when nothing changes. Throws SourceError when either
/// text is no language table.
std::string MergeLanguageTables(std::string_view held, std::string_view saved);

}  // namespace qv::packer
