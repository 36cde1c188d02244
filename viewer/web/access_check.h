// Who may use the bridge: a browser that shows the page's token and comes
// from the page's own origin. The token keeps other local programs and web
// pages (also through DNS rebinding) from reaching the device; the origin
// check keeps another site's page from opening a WebSocket with it.
#pragma once

#include <string>
#include <string_view>

namespace lumivue::web {

// 32 hexadecimal digits from the system's random source.
std::string makeAccessToken();

// The value of `token=` in the query of a request target ("/ws?token=...").
std::string_view tokenInTarget(std::string_view target);

// Compares in time that does not depend on where the two differ.
bool tokenMatches(std::string_view given, std::string_view expected);

// True when the Origin header names the origin the page was served from:
// "http://" and the request's Host header.
bool sameOrigin(std::string_view origin, std::string_view host);

}  // namespace lumivue::web
