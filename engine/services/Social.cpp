// Social sharing: no service on this platform, so nothing is sent.
#include "engine/services/Social.h"

namespace Engine::Social
{
void SendTweet(std::string const& text)
{
    (void)text;
}

void PostToFacebook(std::string const& text)
{
    (void)text;
}

void SendEmail(std::string const& subject, std::string const& body)
{
    (void)subject;
    (void)body;
}
} // namespace Engine::Social
