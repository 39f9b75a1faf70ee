// LEAST-BUILT: the six bank entries the sky and the screen effects play, with the bank's template
// arguments, forms, counts and volumes; the generated bank replaces this file whole. The file names
// follow the bank's folder scheme; their WAVs are generated tones.
#include "game/audio/SoundList.h"

namespace Gravlin::AD
{
namespace
{
char const* kThunder[7] = {
    "Gravlin/Audio/Sfx/Weather/thunder 1", "Gravlin/Audio/Sfx/Weather/thunder 2",
    "Gravlin/Audio/Sfx/Weather/thunder 3", "Gravlin/Audio/Sfx/Weather/thunder 4",
    "Gravlin/Audio/Sfx/Weather/thunder 5", "Gravlin/Audio/Sfx/Weather/thunder 6",
    "Gravlin/Audio/Sfx/Weather/thunder 7",
};
char const* kRain[2] = {"Gravlin/Audio/Sfx/Weather/rain 1", "Gravlin/Audio/Sfx/Weather/rain 2"};
char const* kLoopedFlip[1] = {"Gravlin/Audio/Sfx/Bexo/LoopedFlip/looped flips"};
char const* kGrabPlans[3] = {"Gravlin/Audio/Sfx/Collectables/Plans/grab plans 1",
                             "Gravlin/Audio/Sfx/Collectables/Plans/grab plans 2",
                             "Gravlin/Audio/Sfx/Collectables/Plans/grab plans 3"};
char const* kCoin[1] = {"Gravlin/Audio/Sfx/Collectables/Coins/coin1"};
char const* kAchievement[1] = {"Gravlin/Audio/Sfx/UI/achievement"};
} // namespace

decltype(SoundList_c::SFX_THUNDER) SoundList_c::SFX_THUNDER(kThunder, 7, -2.0f, 0.0f, 0.0f, -0.1f, 0.1f);
decltype(SoundList_c::SFX_RAIN) SoundList_c::SFX_RAIN(kRain, 2, -3.0f, 0.0f, 0.0f, -0.1f, 0.1f);
decltype(SoundList_c::SFX_BEXO_LOOPED_FLIP) SoundList_c::SFX_BEXO_LOOPED_FLIP(kLoopedFlip, 1, -6.0f, -1.0f,
                                                                              0.5f, -0.25f, -0.2f);
decltype(SoundList_c::SFX_GRAB_PLANS) SoundList_c::SFX_GRAB_PLANS(kGrabPlans, 3, -3.0f, 0.0f, 0.0f, 0.1f,
                                                                  0.1f);
decltype(SoundList_c::SFX_COLLECTABLES_COIN) SoundList_c::SFX_COLLECTABLES_COIN(kCoin, 1, -14.0f);
decltype(SoundList_c::SFX_ACHIEVEMENT) SoundList_c::SFX_ACHIEVEMENT(kAchievement, 1, -3.0f, 1.0f);
} // namespace Gravlin::AD
