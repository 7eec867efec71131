#pragma once

// Base of the platform services that tests replace with scripted ones
// (alerts, modal runs, open panels, the URL opener, desktop notifications).
// A service class derives from InstalledService<itself> and defines a private
// static `real()` answering its real implementation, befriending this base.
template <class Service>
class InstalledService {
public:
    // The service in use: the installed one, else the real one.
    static Service &shared()
    {
        Service *service = slot();
        return service ? *service : Service::real();
    }
    // Installs a service (not owned); null restores the real one.
    static void setShared(Service *service) { slot() = service; }

private:
    static Service *&slot()
    {
        static Service *service = nullptr;
        return service;
    }
};
