#pragma once
// The balloon entry kinds, each with its own registry (the phase manager draws from it by class).
// What exists now: the kinds under their names; their spawns are not built, so none is made yet.
#include "engine/core/Autolist.h"
#include "game/phases/PhaseEntry.h"

namespace Gravlin
{
// Bouncing barrage balloons (ZEP_BOUNCE).
class PhaseEntryBarrageBalloons_c : public Engine::Templates::Autolist<PhaseEntryBarrageBalloons_c>,
                                    public PhaseEntry_c
{
public:
    using PhaseEntry_c::PhaseEntry_c;
};

// The wrecking-ball balloon.
class PhaseEntryWreckingballBarrageBalloon_c
    : public Engine::Templates::Autolist<PhaseEntryWreckingballBarrageBalloon_c>,
      public PhaseEntry_c
{
public:
    using PhaseEntry_c::PhaseEntry_c;
};

// The nuclear-bomb balloon.
class PhaseEntryNuclearBarrageBalloon_c
    : public Engine::Templates::Autolist<PhaseEntryNuclearBarrageBalloon_c>,
      public PhaseEntry_c
{
public:
    using PhaseEntry_c::PhaseEntry_c;
};

// The health balloon.
class PhaseEntryHealthBarrageBalloon_c : public Engine::Templates::Autolist<PhaseEntryHealthBarrageBalloon_c>,
                                         public PhaseEntry_c
{
public:
    using PhaseEntry_c::PhaseEntry_c;
};

// A balloon with a caged plain pal.
class PhaseEntryDoggyNormalBarrageBalloon_c
    : public Engine::Templates::Autolist<PhaseEntryDoggyNormalBarrageBalloon_c>,
      public PhaseEntry_c
{
public:
    using PhaseEntry_c::PhaseEntry_c;
};

// A balloon with a caged coin-magnet pal.
class PhaseEntryDoggyCoinMagnetBarrageBalloon_c
    : public Engine::Templates::Autolist<PhaseEntryDoggyCoinMagnetBarrageBalloon_c>,
      public PhaseEntry_c
{
public:
    using PhaseEntry_c::PhaseEntry_c;
};

// A balloon with a caged spy pal.
class PhaseEntryDoggySpyBarrageBalloon_c
    : public Engine::Templates::Autolist<PhaseEntryDoggySpyBarrageBalloon_c>,
      public PhaseEntry_c
{
public:
    using PhaseEntry_c::PhaseEntry_c;
};

// A balloon with a caged biker pal.
class PhaseEntryDoggyBikerBarrageBalloon_c
    : public Engine::Templates::Autolist<PhaseEntryDoggyBikerBarrageBalloon_c>,
      public PhaseEntry_c
{
public:
    using PhaseEntry_c::PhaseEntry_c;
};

// A balloon with a caged wizard pal.
class PhaseEntryDoggyWizardBarrageBalloon_c
    : public Engine::Templates::Autolist<PhaseEntryDoggyWizardBarrageBalloon_c>,
      public PhaseEntry_c
{
public:
    using PhaseEntry_c::PhaseEntry_c;
};

// A balloon with a caged pirate pal.
class PhaseEntryDoggyPirateBarrageBalloon_c
    : public Engine::Templates::Autolist<PhaseEntryDoggyPirateBarrageBalloon_c>,
      public PhaseEntry_c
{
public:
    using PhaseEntry_c::PhaseEntry_c;
};

// A balloon with a caged pilot pal.
class PhaseEntryDoggyPilotBarrageBalloon_c
    : public Engine::Templates::Autolist<PhaseEntryDoggyPilotBarrageBalloon_c>,
      public PhaseEntry_c
{
public:
    using PhaseEntry_c::PhaseEntry_c;
};

// A balloon with a caged scientist pal.
class PhaseEntryDoggyScientistBarrageBalloon_c
    : public Engine::Templates::Autolist<PhaseEntryDoggyScientistBarrageBalloon_c>,
      public PhaseEntry_c
{
public:
    using PhaseEntry_c::PhaseEntry_c;
};

// A balloon with a caged girl pal.
class PhaseEntryDoggyGirlBarrageBalloon_c
    : public Engine::Templates::Autolist<PhaseEntryDoggyGirlBarrageBalloon_c>,
      public PhaseEntry_c
{
public:
    using PhaseEntry_c::PhaseEntry_c;
};
} // namespace Gravlin
