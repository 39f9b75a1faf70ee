#pragma once
// Web pages and store pages. A page opens through the host activity's static "openURL"; the gift and
// rate pages have no service on this platform. Any thread (the host bridge attaches it).
#include <string>

namespace Engine::General::WebUtils
{
// The host class whose static "openURL(String)" opens a page.
inline constexpr char const* kHostActivityClass = "com/QuogMarosk/TumblewixBexoLITE/TumblewixBexoLITE";

// Asks the host activity to open url; false (and one log line) when the host or its method is missing.
bool OpenWebPage(std::string const& url);
void GiftThisApp(std::string const& appId);
void RateThisApp(std::string const& appId);
} // namespace Engine::General::WebUtils
