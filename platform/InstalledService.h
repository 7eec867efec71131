#pragma once

#include <atomic>

// How the application finds the one object behind a service or a narrow
// interface: the object installed with setShared(), which tests replace
// with doubles and the upper layers fill with their implementation (the
// data manager, the application database).
//
// A service that has a real implementation of its own (alerts, modal runs,
// open panels, the URL opener, desktop notifications) derives from
// InstalledService<itself>, defines a private static `real()` answering it
// and befriends this base; shared() then answers the installed service, else
// the real one. An interface implemented above the model layer has no real
// implementation: sharedInstance() answers null until one is installed, and
// callers skip what needs it. Installing and finding are safe from any
// thread.
template <class Service>
class InstalledService {
public:
    // The service in use: the installed one, else the real one.
    static Service &shared()
    {
        Service *service = sharedInstance();
        return service ? *service : Service::real();
    }
    // The installed object; null when none is.
    static Service *sharedInstance() { return slot().load(); }
    // Installs an object (not owned); null removes it.
    static void setShared(Service *service) { slot().store(service); }

protected:
    InstalledService() = default;
    ~InstalledService() = default;

private:
    static std::atomic<Service *> &slot()
    {
        static std::atomic<Service *> service = nullptr;
        return service;
    }
};
