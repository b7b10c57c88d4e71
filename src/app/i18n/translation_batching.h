#pragma once

#include <string>
#include <vector>

#include "app/i18n/translation_client.h"

namespace qv {

/// Translates a list of texts: each only once, packed into batches of about 2000 characters that are sent one after
/// the other, and all results handed back in one callback. One run at a time; a new run replaces the state of one in
/// progress. Main thread only.
namespace BaiduTranslationDownloader {

/// The longest batch before another text joins it, in UTF-16 units, separators included.
inline constexpr size_t SourceTextMaxLimit = 2000;

/// The texts in order, each at its first occurrence only.
std::vector<std::string> ListStringRemoval(const std::vector<std::string>& strList);
/// The batches that the texts make: line breaks removed, trimmed, blank ones skipped; at least one batch.
std::vector<std::string> Batches(const std::vector<std::string>& texts);

/// Starts a run. With equal languages the callback gets the texts as both lists at once. A failed batch ends the run
/// with what came before it, and marks the translation finished.
void BaiduTranslationPartial(const std::string& sLang, const std::string& tLang, const std::vector<std::string>& sList,
                             BaiduTranslationHelper::Callback CallBack);

}  // namespace BaiduTranslationDownloader

}  // namespace qv
