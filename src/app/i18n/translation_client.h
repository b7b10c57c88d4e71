#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

/// The translation service's account and address. They are settings of the deployment, read from
/// "config_translate.json" unless set here; the secret key only ever enters the signature.
struct MachineTranslationAccount {
    /// The account's id at the service, 17 digits.
    std::string AppId;
    std::string SecretKey;
    /// One decimal digit.
    std::string Salt;
    /// The address of the text translation endpoint.
    std::string Url;
};

/// Sends one text to the machine-translation service and hands back what it made of each line. Main thread only.
namespace BaiduTranslationHelper {

/// Lines as the service read them, their translations in the same order, and the target language.
using Callback =
    std::function<void(std::vector<std::string> sources, std::vector<std::string> targets, const std::string& key)>;

/// Joins texts into one request.
inline constexpr std::string_view Separator = "\r\n";

/// The account in use: the one set here, else that of the settings file.
const MachineTranslationAccount& Account();
/// Replaces the account for the rest of the process.
void ChangeConfigBaiDuFunc(MachineTranslationAccount account);

/// 32 lower-case hexadecimal digits of the UTF-8 bytes.
std::string EncryptStringMD5(std::string_view text);
/// The request's signature: the digest of the id, the text as it stands, the salt and the secret.
std::string Sign(const MachineTranslationAccount& account, std::string_view source);

/// Sends the text; the callback always comes, in a later frame, with empty lists on any failure, which is also shown in
/// a popup. The languages are the service's codes ("zh", "en", "cht").
void Trans(const std::string& sourceLanguage, const std::string& targetLanguage, const std::string& source,
           Callback callback);

/// Forgets the account, for the next test.
void Reset();

}  // namespace BaiduTranslationHelper

/// The popup of three texts: a title, the message and the button.
void ShowTranslationPopup(std::string title, std::string message, std::string button);

}  // namespace qv
