#pragma once

#include <QNetworkInformation>

#include <optional>

// Whether the internet can be reached, as the system's network information
// says. An unknown state counts as reachable: only a known disconnection
// stops the application from trying the store.
namespace NetworkReachability {

bool isReachable();

// Whether a reachability state counts as reachable.
bool counts(QNetworkInformation::Reachability reachability);

// Forces the answer of isReachable(); nullopt returns to the system's. For tests.
void setOverride(std::optional<bool> reachable);

} // namespace NetworkReachability
