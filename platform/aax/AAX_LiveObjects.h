#pragma once

#include <atomic>

// Counts the library's objects that a host holds, so that it knows when the
// library may be unloaded.
class AAX_LiveObjects
{
public:
    static void add() noexcept    { counter().fetch_add (1); }
    static void remove() noexcept { counter().fetch_sub (1); }
    static int count() noexcept   { return counter().load(); }

private:
    static std::atomic<int>& counter() noexcept
    {
        static std::atomic<int> c { 0 };
        return c;
    }
};
