#pragma once

#include <string>

// What the login scene offers the host app: its sign-in and its routes.
namespace qv::LoginUtil {

/// The login scene has been made: registers the routes and tells the host that the program has booted.
void Created();
/// The login scene is gone.
void Destroyed();

/// The host has signed the user in; its user data goes to the login panel's Lua.
void requestLogin(const std::string& userData);
/// A route name, then "?" and its arguments joined by "&". Names that were not registered are logged and ignored.
void toEngineForRoute(const std::string& routePath);
/// The 17 analytics parameters joined by "&".
void ReceivePointerParms(const std::string& parameters);
/// Registers the routes, replacing those of an earlier login scene.
void toEngineForFunction();

}  // namespace qv::LoginUtil
