#pragma once
// Base for classes whose objects have an identity (registered, referred to, owning resources):
// copying one is a compile error.

namespace Engine::Templates
{

class noncopyable
{
public:
    noncopyable(noncopyable const&) = delete;
    noncopyable& operator=(noncopyable const&) = delete;

protected:
    noncopyable() = default;
    ~noncopyable() = default;
};

} // namespace Engine::Templates
