#pragma once

// The slot through which a test replaces one of the platform services (alerts,
// modal runs, open panels, the URL opener, desktop notifications) with a
// scripted one. The installed service is not owned.
template <class Service>
class InstalledService {
public:
    // The installed service, else `real`.
    static Service &get(Service &real)
    {
        Service *service = slot();
        return service ? *service : real;
    }
    // Installs a service; null restores the real one.
    static void set(Service *service) { slot() = service; }

private:
    static Service *&slot()
    {
        static Service *service = nullptr;
        return service;
    }
};
