// The headless host's TV lines; see TVScript.h.
#include "hosts/headless/TVScript.h"

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/DebugPrintf.h"
#include "engine/core/Singleton.h"
#include "engine/core/Translator.h"
#include "game/core/Store.h"
#include "game/screens/RulesStates.h"
#include "hosts/headless/HeadlessHost.h"

namespace Headless
{
namespace
{
using Frontend = Gravlin::GravlinRulesStateFrontend_c;

// The front end's TV text holds a pointer to this vector through m_drawLog, so it needs static
// lifetime and must outlast every front end it is handed to.
std::vector<Gravlin::TVText_c::DrawnLine_s> s_drawn;

// Reports the lines drawn since the last look that miss their text, then forgets them.
void CheckDrawnLines()
{
    for (auto const& line : s_drawn)
    {
        // One match is enough: a line holding both marks is still reported once.
        if (line.m_text.find("LOC:") != std::string::npos || line.m_text.find("ERROR") != std::string::npos)
        {
            DebugPrintf("TV: a drawn line misses its text: %s\n", line.m_text.c_str());
        }
    }
    // Without this, the next check would report the same lines again.
    s_drawn.clear();
}
} // namespace

bool FeedTVScript(ScriptEvent_s const& event)
{
    using Kind = ScriptEvent_s::Kind;
    Frontend* const frontEnd = Frontend::m_thisPtr;
    if (frontEnd == nullptr)
    {
        std::fprintf(stderr, "headless: script line %d: no front end for the TV\n", event.line);
        return false;
    }
    // Must run before the switch below changes page or language, so that what was drawn under the
    // old state is judged apart from what follows.
    CheckDrawnLines();
    // Set on each call, so a front end created since the last TV line is watched too.
    frontEnd->m_tvText.m_drawLog = &s_drawn;
    static char const* const kLanguages[3] = {"English", "French", "German"};
    switch (event.kind)
    {
    case Kind::Tv:
        if (event.values[0] < 0.0)
        {
            Frontend::TurnOffTVText();
        }
        else
        {
            Frontend::ChangeTVState(
                static_cast<Frontend::TVMenuStates::Enum>(static_cast<int>(event.values[0])), 0.0f);
        }
        break;
    case Kind::Language:
        // The index is not checked here: the value must already be 0, 1 or 2.
        Engine::Templates::Singleton_c<Engine::Localisation::Translator>::Instance().SetLanguage(
            kLanguages[static_cast<int>(event.values[0])]);
        break;
    case Kind::Deposit:
        Engine::Templates::Singleton_c<Engine::InAppPurchases::Store>::Instance().DepositMoney(
            static_cast<int>(event.values[0]));
        break;
    case Kind::Buy:
        Frontend::PurchaseHighlightedItem(false, true);
        break;
    // Any other kind changes nothing, yet still counts as handled and returns true.
    default:
        break;
    }
    return true;
}
} // namespace Headless
