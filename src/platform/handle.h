#pragma once
// Weak references between scene objects and components. A handle to something
// destroyed reads as empty, so a late callback never touches freed memory.
#include <memory>

namespace tw {

// Shared flag that outlives its owner; handles look at it before every use.
struct Lifetime {
    bool alive = true;
};

// Base of everything a handle may point at.
class Trackable {
public:
    Trackable() : life_(std::make_shared<Lifetime>()) {}
    Trackable(const Trackable&) = delete;
    Trackable& operator=(const Trackable&) = delete;
    virtual ~Trackable() { life_->alive = false; }

    // True until the owner is destroyed (even before its memory is freed).
    bool alive() const { return life_->alive; }
    // Marks the owner dead: every handle to it reads empty from now on.
    void markDead() { life_->alive = false; }
    const std::shared_ptr<Lifetime>& lifetime() const { return life_; }

private:
    std::shared_ptr<Lifetime> life_;
};

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* p) : ptr_(p), life_(p ? p->lifetime() : nullptr) {}
    template <class U>
    Handle(const Handle<U>& other) : Handle(static_cast<T*>(other.get())) {}

    // The target, or nullptr once it has been destroyed.
    T* get() const { return (life_ && life_->alive) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { ptr_ = nullptr; life_.reset(); }

    friend bool operator==(const Handle& a, const Handle& b) { return a.get() == b.get(); }
    friend bool operator==(const Handle& a, const T* b) { return a.get() == b; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<Lifetime> life_;
};

}  // namespace tw
