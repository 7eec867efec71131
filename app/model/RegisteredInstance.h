#pragma once

#include <atomic>

// The one object that implements a narrow service interface of the model
// layer. The layer above registers its implementation at start-up (the data
// manager, the application database); tests register a double. Until then
// the instance is null and the records skip what needs it.
template <class Interface>
class RegisteredInstance {
public:
    static Interface *sharedInstance() { return s_instance.load(); }
    static void setSharedInstance(Interface *instance) { s_instance.store(instance); }

protected:
    RegisteredInstance() = default;
    ~RegisteredInstance() = default;

private:
    static inline std::atomic<Interface *> s_instance = nullptr;
};
