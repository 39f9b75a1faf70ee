#pragma once
// Services created on first use: Singleton_c<T>::Instance() returns one T per process, built on the
// first call (first-use construction is thread-safe) and destroyed at process exit in reverse order
// of construction. A service is never replaced or reset through this accessor.

namespace Engine::Templates
{

template <typename T>
class Singleton_c
{
public:
    // The one T of this process; constructed on the first call from any thread.
    static T& Instance()
    {
        static T s_instance;
        return s_instance;
    }

protected:
    Singleton_c() = default;
    ~Singleton_c() = default;
};

} // namespace Engine::Templates
