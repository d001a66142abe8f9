#pragma once
// component_cast<T>: a dynamic_cast of a component, remembered per most-derived type. A cast that
// fails walks the whole class tree of the component's type comparing type names, and every
// get_component asks it of each component of an object until one fits. What a cast gives for a
// given most-derived type never changes (the same offset, or none), so each thread keeps the last
// few answers per target type and asks dynamic_cast only for a type it has not seen lately.
#include <cstddef>
#include <typeinfo>

namespace kv {

template <typename T, typename From>
T* component_cast(From* c) {
    if (!c) return nullptr;
    struct Answer {
        const std::type_info* type = nullptr;
        std::ptrdiff_t offset = 0;  // from c to its T, for a cast that fits
        bool fits = false;
    };
    constexpr int slots = 16;
    thread_local Answer answers[slots];
    thread_local int next = 0;
    const std::type_info* type = &typeid(*c);
    char* const base = reinterpret_cast<char*>(c);
    for (const Answer& a : answers)
        if (a.type == type) return a.fits ? reinterpret_cast<T*>(base + a.offset) : nullptr;
    T* t = dynamic_cast<T*>(c);
    answers[next] = Answer{type, t ? reinterpret_cast<char*>(t) - base : 0, t != nullptr};
    next = (next + 1) % slots;
    return t;
}

}  // namespace kv
