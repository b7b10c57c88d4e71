#pragma once

#include <functional>
#include <string>

namespace qv {

class NetWorkTip;

/// The scene's network tip, made from its template on first use and kept until its scene goes; null when the
/// template cannot be loaded.
NetWorkTip* NetTip();

/// Shows the network tip with `msg`; its button hides it and then runs `okback`, when given.
void ShowNetMessage(const std::string& msg, std::function<void()> okback);

}  // namespace qv
