#pragma once

// The process-wide settings the program makes before Qt starts, in one
// place, so that the benchmarks that time the program's own work can start
// the same way.
namespace ProcessSettings {

// Call once at the very start of main, before any thread starts: pins the
// local time zone (DateFormat::pinLocalZone) and sets the memory allocator's
// policy (see the source).
void apply();

} // namespace ProcessSettings
