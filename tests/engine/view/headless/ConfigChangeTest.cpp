/*
 * Checks how a change of reading settings is classed: nothing to do, colours only, or a full
 * change. Each check hands decide the stored book and global settings, the new book and global
 * settings, and the old and new page mode. The tests start from equal baselines and alter one
 * thing at a time, so the expected class can be traced to that one difference.
 */
#include "JOVConfigChange.h"
#include "JOVePubConfig.h"

#include <gtest/gtest.h>

#include <functional>

using JOVConfigChange::Change;

namespace {

// Builds a new object on each call. Stored and new settings are therefore equal in value but never
// the same object, and a result of None shows that values are compared, not pointers.
std::shared_ptr<JOVePubConfig> settings()
{
    auto config = std::make_shared<JOVePubConfig>();
    config->setFont(QStringLiteral("NanumGothic"));
    config->setFontSize(100);
    config->setLineHeight(1.5f);
    config->setBackColor(QStringLiteral("ffffff"));
    config->setFontColor(QStringLiteral("000000"));
    config->setTextAlign(3);
    return config;
}

} // namespace

TEST(ConfigChange, PerBookSettings)
{
    // The change is applied to the new book settings only; the stored book and both global records
    // stay at the baseline.
    struct Case {
        const char *name;
        std::function<void(JOVePubConfig &)> change;
        Change expected;
    };
    const Case cases[] = {
        {"nothing", [](JOVePubConfig &) {}, Change::None},
        {"background", [](JOVePubConfig &c) { c.setBackColor(QStringLiteral("000000")); }, Change::Colour},
        {"text colour", [](JOVePubConfig &c) { c.setFontColor(QStringLiteral("333333")); }, Change::Colour},
        {"font path alone", [](JOVePubConfig &c) { c.setFontPath(QStringLiteral("a.ttf")); }, Change::None},
        {"font weight", [](JOVePubConfig &c) { c.setFontWeight(QStringLiteral("bold")); }, Change::Full},
        {"font", [](JOVePubConfig &c) { c.setFont(QStringLiteral("Serif")); }, Change::Full},
        {"line height by a hair", [](JOVePubConfig &c) { c.setLineHeight(1.5000001f); }, Change::Full},
        {"margin", [](JOVePubConfig &c) { c.setLeftRightMargin(1); }, Change::Full},
        {"book style", [](JOVePubConfig &c) { c.setKeepBookStyle(true); }, Change::Full},
        {"book switches to global", [](JOVePubConfig &c) { c.setUseGlobalConfig(true); }, Change::Full},
    };
    for (const Case &c : cases) {
        const auto stored = settings();
        // Made afresh for each case so that one case's change cannot leak into the next.
        auto next = settings();
        c.change(*next);
        EXPECT_EQ(JOVConfigChange::decide(stored, settings(), *next, *settings(), 0, 0), c.expected) << c.name;
    }
}

TEST(ConfigChange, PageModeAndMissingSettings)
{
    // Settings are equal on both sides, so the mode going from 0 to 1 is enough for a full change.
    EXPECT_EQ(JOVConfigChange::decide(settings(), settings(), *settings(), *settings(), 0, 1), Change::Full);
    // With no stored book settings there is nothing to compare against, which counts as a full
    // change even though all the rest matches.
    EXPECT_EQ(JOVConfigChange::decide(nullptr, settings(), *settings(), *settings(), 0, 0), Change::Full);
}

TEST(ConfigChange, GlobalSettingsCompareWithTheStoredGlobal)
{
    auto storedGlobal = settings();
    storedGlobal->setUseGlobalConfig(true);
    auto global = settings();
    global->setUseGlobalConfig(true);
    // The book's own record does not matter while the global one is in use.
    auto book = settings();
    book->setFont(QStringLiteral("Other"));
    // The book's font differs from the stored one, yet the result is None because both global
    // records match and are in use.
    EXPECT_EQ(JOVConfigChange::decide(settings(), storedGlobal, *book, *global, 0, 0), Change::None);
    global->setBackColor(QStringLiteral("222222"));
    EXPECT_EQ(JOVConfigChange::decide(settings(), storedGlobal, *book, *global, 0, 0), Change::Colour);
    // The background still differs, which alone gave Colour above. Turning the stored flag off
    // means the source of the settings has switched, and that outranks the colour difference.
    storedGlobal->setUseGlobalConfig(false);
    EXPECT_EQ(JOVConfigChange::decide(settings(), storedGlobal, *book, *global, 0, 0), Change::Full);
}
