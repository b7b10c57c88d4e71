#pragma once

#include <string>
#include <string_view>

namespace qv {
class Node;
}  // namespace qv

// What the login scene offers the host app (its sign-in, its routes, the server list's address) and the login
// panel's Lua (phone numbers, passwords and a short-lived tip).
namespace qv::LoginUtil {

/// Seconds that a tip stays up.
constexpr float kTipSeconds = 1.2f;

/// The login scene has been made: registers the routes and tells the host that the program has booted.
void Created();
/// The login scene is gone.
void Destroyed();
/// Whether the login scene is up, between `Created` and `Destroyed`: the host reaches this receiver only then.
bool IsLoaded();
/// Each frame of the login scene: counts the tip's time down, in seconds, and hides the tip once it has run out.
void Update(float deltaTime);

/// The host has signed the user in; its user data goes to the login panel's Lua.
void requestLogin(const std::string& userData);
/// The login answer of a sign-in that the host app made, as the Base64 of its wire bytes: its fields go to the login
/// panel's Lua. An answer that cannot be read is logged and goes nowhere.
void ForAndroidFun(const std::string& loginData);
/// A route name, then "?" and its arguments joined by "&". Names that were not registered are logged and ignored.
void toEngineForRoute(const std::string& RoutePath);
/// The 17 analytics parameters joined by "&".
void ReceivePointerParms(const std::string& parameters);
/// The address of the server list; an address of the store's review servers sets `AppConst().isRemandFlag`.
void ReceiveServerListUrl(const std::string& serverlistUrl);
/// Registers the routes, replacing those of an earlier login scene.
void toEngineForFunction();

/// Spaces the phone number typed into the input field on `go` as 3, 4 and 4 digits while it is typed, and makes the
/// button on `btn` (if any) interactable once the number is whole.
void DealPhoneNumber(Node* go, Node* btn);
/// The number without its spaces.
std::string RealPhoneNumber(std::string_view number);
/// The first 3 characters, "****" and the last 4; a text of fewer than 4 characters is all "****".
std::string MaskedPhoneNumber(std::string_view phone);
/// Switches the input field on `go` between plain text and a hidden password.
void displayPassworld(Node* go);
/// Plays the tip's clip "loginpanel_tips" on the animator of `go`, when it has one with that clip.
void PlayAnimation(Node* go);
/// Shows `uiObj` for `kTipSeconds`, hiding the tip shown before it.
void ChangeUITransform(Node* uiObj);
/// The seconds left of the tip shown; negative once it has been hidden.
float TipSecondsLeft();

/// A flag that the Lua modules keep here.
inline bool isendPlaying = false;

}  // namespace qv::LoginUtil
