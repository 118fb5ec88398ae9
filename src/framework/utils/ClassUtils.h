#pragma once

#include <type_traits>
#include <typeinfo>

// A class known at run time: a handle that can tell whether another class
// derives from it. Made with ClassRef::of<T>(); a null ClassRef* stands for a
// missing class.
class ClassRef {
public:
    template <class T>
    static const ClassRef* of() {
        static const ClassRef ref{typeid(T), &throwPointer<T>, &catchesPointer<T>};
        return &ref;
    }

    const std::type_info& type() const { return *_type; }
    // True when `other` is this class or derives from it (through public bases).
    bool isBaseOf(const ClassRef& other) const { return _catches(other._throw); }

private:
    using Thrower = void (*)();
    using Catcher = bool (*)(Thrower);
    ClassRef(const std::type_info& t, Thrower th, Catcher c) : _type(&t), _throw(th), _catches(c) {}

    // C++ has no run-time base-class query, but the exception machinery knows
    // the hierarchy: a thrown T* is caught as B* exactly when T derives from B.
    template <class T>
    static void throwPointer() {
        throw static_cast<T*>(nullptr);
    }
    template <class B>
    static bool catchesPointer(Thrower thrower) {
        try {
            thrower();
        } catch (B*) {
            return true;
        } catch (...) {
        }
        return false;
    }

    const std::type_info* _type;
    Thrower _throw;
    Catcher _catches;
};

class ClassUtils {
public:
    // False when either class is missing; true when a is b or derives from it.
    static bool extendsClass(const ClassRef* a, const ClassRef* b) { return a && b && b->isBaseOf(*a); }

    // The same question answered at compile time.
    template <class A, class B>
    static constexpr bool extendsClass() {
        return std::is_same_v<A, B> || std::is_base_of_v<B, A>;
    }
};
