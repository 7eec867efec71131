#pragma once

// Fills the main window's factory slots with the real tab screens and
// viewers. The shell does not link the screens and viewers itself (they sit
// beside it), so the program and the whole-application tests plug them in
// here, in one place.
class MainContentFactories {
public:
    static void install();
};
