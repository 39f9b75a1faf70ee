#pragma once
// Things the camera may look at, each with a weight. GetCentroid is the point the game camera aims
// at: the weighted mean of the registered subjects, unless one of them trumps all the others.
// GL thread only.
#include <box2d/box2d.h>

#include "engine/core/Autolist.h"
#include "engine/core/Noncopyable.h"
#include "engine/core/Variant.h"

namespace Engine::Camera
{

class CameraSubject_c : public Templates::Autolist<CameraSubject_c>, public Templates::noncopyable
{
public:
    CameraSubject_c(General::Variant_c const& name, float weight) : m_name(name), m_weight(weight) {}
    ~CameraSubject_c() override = default;

    // The world position to look at.
    virtual b2Vec2 GetSubjectPosition() const = 0;
    virtual float GetSubjectFacingAngle() const { return 0.0f; }
    // A trumping subject (the first met in registry order) alone decides the centroid.
    virtual bool TrumpsAllSubjects() const { return false; }

    General::Variant_c const& GetID() const { return m_name; }
    float GetWeight() const { return m_weight; }
    void SetWeight(float weight) { m_weight = weight; }

    // Subjects of weight 0 are skipped. Without a trumping subject: the weighted sum over the total
    // weight, or the plain sum ((0, 0) when nothing was summed) when the total is 0.
    static b2Vec2 GetCentroid();

private:
    General::Variant_c m_name;
    float m_weight = 0.0f;
};

} // namespace Engine::Camera
