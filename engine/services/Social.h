#pragma once
// Social sharing: a short post, a timeline post, an e-mail. No sharing service exists on this
// platform, so nothing is sent. Any thread.
#include <string>

namespace Engine::Social
{
void SendTweet(std::string const& text);
void PostToFacebook(std::string const& text);
void SendEmail(std::string const& subject, std::string const& body);
} // namespace Engine::Social
