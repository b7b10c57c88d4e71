#pragma once

#include <functional>
#include <string>

namespace qv {

class NetWorkTip;

/// The scene's network tip, made from its template on first use and kept until its scene goes; null when the
/// template cannot be loaded.
NetWorkTip* NetTip();

/// Shows the network tip with `msg`; its button hides it and then runs `okback`, when given. With `leaveback` it offers
/// a way out as well, which hides it and runs that.
void ShowNetMessage(const std::string& msg, std::function<void()> okback, std::function<void()> leaveback = {});

}  // namespace qv
