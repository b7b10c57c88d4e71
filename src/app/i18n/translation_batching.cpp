/*
 * Packs a list of texts into separator-joined batches and sends them one at a time, each good
 * answer triggering the next request. The state of the run sits in one file-wide variable, which
 * the answer handler extends until the last batch is in or one fails; then the caller's callback
 * gets what was collected. Each request carries the number of its run, so a late answer to a
 * replaced run is recognised and dropped.
 */
#include "app/i18n/translation_batching.h"

#include <algorithm>

#include "app/i18n/text_rules.h"
#include "app/i18n/translation_state.h"
#include "core/runtime/log_service.h"
#include "engine/base/text.h"
#include "engine/base/unicode.h"
#include "engine/tasks/clock.h"

namespace qv::BaiduTranslationDownloader {
namespace {

struct Run {
    BaiduTranslationHelper::Callback DownloaderCallBack;
    std::vector<std::string> sourceList, sourceTextList, targetTextList;
    std::string sourceLang, targetLang;
    // Index into sourceList of the batch in flight; it rises only after a good answer.
    size_t curIndex = 0;
    /// Tells the answers of a replaced run from those of this one.
    uint64_t number = 0;
};

Run run;

void Send(uint64_t number);

void BaiduTranslationCallBack(uint64_t number, std::vector<std::string> sTextList, std::vector<std::string> tTextList,
                              const std::string& key) {
    if (number != run.number) return;
    if (!sTextList.empty()) {
        run.sourceTextList.insert(run.sourceTextList.end(), sTextList.begin(), sTextList.end());
        run.targetTextList.insert(run.targetTextList.end(), tTextList.begin(), tTextList.end());
        // With 3 batches, the first two answers raise curIndex to 1 and 2 and send again; the
        // third makes it 3 and falls through to the callback.
        if (++run.curIndex < run.sourceList.size()) return Send(number);
    } else {
        LogService::Log("翻译失败 --------------------------------");
        // Set before the callback runs, because the table's merge reads requestFailed there to
        // decide whether rows without an answer keep what they had.
        auto& state = TranslationState::Get();
        state.isTranslateFinished = true;
        state.isTranslating = false;
        state.requestFailed = true;
    }
    // The callback may start the next run, so it gets its own copies.
    auto callback = run.DownloaderCallBack;
    callback(run.sourceTextList, run.targetTextList, key);
}

void Send(uint64_t number) {
    BaiduTranslationHelper::Trans(
        run.sourceLang, run.targetLang, run.sourceList[run.curIndex],
        [number](std::vector<std::string> sources, std::vector<std::string> targets, const std::string& key) {
            BaiduTranslationCallBack(number, std::move(sources), std::move(targets), key);
        });
}

}  // namespace

std::vector<std::string> ListStringRemoval(const std::vector<std::string>& strList) {
    std::vector<std::string> kept;
    for (const std::string& text : strList) {
        if (std::ranges::find(kept, text) == kept.end()) kept.push_back(text);
    }
    return kept;
}

std::vector<std::string> Batches(const std::vector<std::string>& texts) {
    std::vector<std::string> batches;
    std::string batch;
    size_t batchLength = 0;
    const size_t separatorLength = BaiduTranslationHelper::Separator.size();
    for (const std::string& each : ListStringRemoval(texts)) {
        const std::string text = i18n::Normalise(each);
        if (text.empty()) continue;
        const size_t length = Utf16Length(text);
        // After one text of 1500 units batchLength is 1502, so 498 more just fit and 499 start a
        // new batch. A single text over the limit is not split; it forms a batch of its own.
        if (batchLength > 0 && batchLength + length > SourceTextMaxLimit) {
            batches.push_back(std::exchange(batch, {}));
            batchLength = 0;
        }
        batch += text;
        batch += BaiduTranslationHelper::Separator;
        batchLength += length + separatorLength;
    }
    // Pushed even when empty, since a run reads the first and the last batch without checking that
    // there is one.
    batches.push_back(std::move(batch));
    return batches;
}

void BaiduTranslationPartial(const std::string& sLang, const std::string& tLang, const std::vector<std::string>& sList,
                             BaiduTranslationHelper::Callback CallBack) {
    const uint64_t number = run.number + 1;
    run = {.DownloaderCallBack = std::move(CallBack), .sourceLang = sLang, .targetLang = tLang, .number = number};
    // Nothing is sent here, and the callback runs before this function returns, so a caller must
    // have its state ready before the call.
    if (sLang == tLang) {
        auto callback = run.DownloaderCallBack;
        callback(sList, sList, tLang);
        return;
    }
    run.sourceList = Batches(sList);
    LogService::Log("翻译内容：{0}", run.sourceList.back());
    LogService::Log("【开始翻译】 ========= {0}", Clock::Time());
    Send(number);
}

}  // namespace qv::BaiduTranslationDownloader
