// The spy pal: jammer pulses, fetching plans and securing them.
#include "game/entities/pals/EntitySpyDoggy.h"

#include "engine/main/Game.h"
#include "engine/scene/physics/ZoneShape.h"
#include "game/audio/SoundList.h"
#include "game/audio/Speak.h"
#include "game/core/GravlinGame.h"
#include "game/entities/hazards/EntityMissile.h"
#include "game/entities/pickups/EntitySecretPlans.h"
#include "game/entities/pals/DoggyTeam.h"
#include "game/entities/pals/EntityStateDoggy.h"
#include "game/phases/PhaseManager.h"

namespace Gravlin::Entity
{
namespace
{
using AD::SoundList_c;
} // namespace

// The plan zone starts as a 1000-pixel circle around the pal and stays an owned raw pointer until
// the destructor. ProcessDoggy then moves it with the pal and may enlarge it.
EntitySpyDoggy_c::EntitySpyDoggy_c(b2Vec2 const& position, float scale)
    : EntityDoggy_c(Type::DoggySpy, position, scale, std::string())
{
    SetupSphereHits(70.0f, 1.0f);
    m_planZone = new Zones::ZonePlanMagnet(
        "", *new Engine::Zones::ZoneShapeCircle(GetPosition(), 0.0f, kPlanZoneRadius, kPlanZoneRadius));
    AnnounceArrival(SoundList_c::SPEECH_BEXO_KROBS);
}

EntitySpyDoggy_c::~EntitySpyDoggy_c()
{
    delete m_planZone;
    m_planZone = nullptr;
    // The pulses were started with this pal as an argument, so they are ended before it goes.
    for (ExpandingExplosion& blast : m_jammerBlasts)
    {
        blast.EndExplosion();
    }
}

int EntitySpyDoggy_c::ShouldCollide(Engine::Entity::Entity_c& other)
{
    return other.GetType() == Engine::General::Variant_c("SecretPlans")
               ? Engine::Entity::CollideAnswer::Always
               : Engine::Entity::CollideAnswer::Never;
}

// The registry is searched at each call and nothing is stored, so the answer changes as soon as
// the last visible missile leaves the screen. This check does not look at the kind of missile.
bool EntitySpyDoggy_c::IsButtonActive()
{
    return EntityMissile_c::Registry::FindFirst([](EntityMissile_c& missile)
                                                { return !missile.IsOffScreen(); }) != nullptr;
}

bool EntitySpyDoggy_c::OnSingleTap()
{
    for (int i = 0; i < 3; ++i)
    {
        // The delays are 0, 0.1 and 0.2 s. The same three slots serve every tap, and they advance
        // only through the Tick calls in ProcessDoggy.
        m_jammerBlasts[i].StartExplosion(0.1f * static_cast<float>(i), *this, GetPosition(),
                                         Zones::ZoneExplosion::HitType::HomingMissiles, 2400.0f, 0.7f,
                                         "JAMMER", false);
    }
    SoundList_c::SFX_EMP.Play(-96.0f);
    return true;
}

void EntitySpyDoggy_c::ProcessDoggy(float dt)
{
    EntityDoggy_c::ProcessDoggy(dt);
    if (m_planZone != nullptr)
    {
        Engine::Zones::ZoneShape& shape = m_planZone->GetShape();
        shape.SetPosition(GetPosition());
        // The size test limits the resize to one call: 1000 becomes 3000, and later steps find
        // 3000 and skip it. Nothing here shrinks the zone again.
        if (DoggyTeam::HeroHas(Type::DoggyCoinMagnet) &&
            shape.GetHalfWidth() != kPlanZoneRadiusWithCoinMagnet)
        {
            shape.SetSize(kPlanZoneRadiusWithCoinMagnet, kPlanZoneRadiusWithCoinMagnet);
        }
        Phase_c const* phase = PhaseManager_c::Instance().GetCurrentPhase();
        bool const bossFight = phase != nullptr && phase->DoingBossFight();
        // The flag blocks a new handover until "CollectPlans" finds its plans gone and clears it.
        // Having no current phase counts as no boss fight.
        if (!m_isCollectingPlans && !bossFight && !EntitySecretPlans_c::Registry::IsEmpty())
        {
            auto* collect =
                dynamic_cast<EntityStateDoggyCollectPlans_c*>(GetStateManager().GetState("CollectPlans"));
            // Every set inside is handed over in turn: the last one handled is the one fetched.
            EntitySecretPlans_c::Registry::ForEach(
                [&](EntitySecretPlans_c& plans)
                {
                    if (collect != nullptr && shape.IsEntityInZone(plans))
                    {
                        m_isCollectingPlans = true;
                        // The plans must be set before the change, because "CollectPlans" returns
                        // to "Doggy" on its first step without them.
                        collect->SetPlansToCollect(plans);
                        ChangeState("CollectPlans");
                    }
                });
        }
    }
    GravlinGame_c* game = Engine::Game_c::GetGravlinGame();
    // The third set triggers this. SecureSecretPlans has to bring the count below three, since
    // "Parachuting" also runs this method and would otherwise drop another bundle on each step.
    if (game != nullptr && game->m_plansCarried > 2)
    {
        SoundList_c::SFX_DOG_BARK.Play(0.0f, 0.0f, 1.0f, m_sound);
        new EntitySecretPlansBundle_c(GetPosition(), 0.0f);
        game->SecureSecretPlans(kPlansSecured);
        PhaseManager_c& phases = PhaseManager_c::Instance();
        phases.ResetSecretPlansSpawn();
        // Read after the reset, so the gunship waits for the timer value the reset leaves behind.
        phases.m_gunshipCooldown = phases.m_secretPlansTimer;
        AD::Speak_c::Instance().PushCriticalConversation(AD::Speak_c::WHO::BEXO,
                                                         SoundList_c::SPEECH_BEXO_PLANS_IN_THE_BAG);
        ChangeState("Parachuting");
    }
    // This also runs on the step that changes state and during "Parachuting", so pulses already
    // sent out keep advancing while the pal leaves.
    for (ExpandingExplosion& blast : m_jammerBlasts)
    {
        blast.Tick(dt);
    }
}
} // namespace Gravlin::Entity
