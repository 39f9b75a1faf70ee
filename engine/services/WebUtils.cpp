// Web and store pages: a page opens through the host activity; gifting and rating have no service.
#include "engine/services/WebUtils.h"

#include "platform/jni/HostBridge.h"

namespace Engine::General::WebUtils
{
bool OpenWebPage(std::string const& url)
{
    // The bridge logs a missing VM, class or method itself; then nothing opens.
    return Stage::HostBridge::CallStaticVoidStringMethod(kHostActivityClass, "openURL", url);
}

void GiftThisApp(std::string const& appId)
{
    (void)appId;
}

void RateThisApp(std::string const& appId)
{
    (void)appId;
}
} // namespace Engine::General::WebUtils
