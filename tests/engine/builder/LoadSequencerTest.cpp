/*
 * Checks the order in which JOVLoadSequencer runs its steps when a page load starts or ends, and
 * where it stops early. The sequencer works through callbacks: the fixture answers its questions
 * from plain fields and appends the names of the steps to a list that the tests compare.
 */
#include "JOVLoadSequencer.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Records the steps a sequencer runs, with a page state the test sets.
class LoadSequencerTest : public ::testing::Test {
protected:
    std::unique_ptr<JOVLoadSequencer> make()
    {
        // The inner lambda copies name and this, because it is called after step and make have
        // returned.
        const auto step = [this](const char *name) { return [this, name] { steps.append(QString::fromLatin1(name)); }; };
        return std::make_unique<JOVLoadSequencer>(JOVLoadSequencer::Steps{
            [this] { return hasDelegate; },
            [this] { return spine; },
            [this] { return loadOrder; },
            step("started"),
            step("failed"),
            step("checkReady"),
            step("willSplit"),
            [this] {
                steps.append(QStringLiteral("layout"));
                if (releaseDuringLayout)
                    sequencer.reset();
                return pages;
            },
            step("xpathTarget"),
            step("readAnchors"),
            step("calAnnotation"),
            step("move"),
            step("finished"),
        });
    }

    QStringList finish(bool ok = true)
    {
        // The list is emptied and the sequencer rebuilt, so one test can call this repeatedly; the
        // fields set before the call carry over.
        steps.clear();
        sequencer = make();
        sequencer->loadFinished(ok);
        return steps;
    }

    bool hasDelegate = true;
    int spine = 3;
    int loadOrder = 0;
    int pages = 4;
    bool releaseDuringLayout = false;
    QStringList steps;
    std::unique_ptr<JOVLoadSequencer> sequencer;
};

TEST_F(LoadSequencerTest, ACountedLoadRunsEveryStepInOrder)
{
    EXPECT_EQ(finish(), QStringList({"checkReady", "willSplit", "layout", "readAnchors", "calAnnotation", "move",
                                     "finished"}));
    loadOrder = JOVLoadSequencer::XPathLoadOrder;
    EXPECT_EQ(finish(), QStringList({"checkReady", "willSplit", "layout", "xpathTarget", "readAnchors",
                                     "calAnnotation", "move", "finished"}));
}

TEST_F(LoadSequencerTest, LoadsThatEndEarly)
{
    pages = 0;
    EXPECT_EQ(finish(), QStringList({"checkReady", "willSplit", "layout", "finished"})) << "no pages: no move";
    // The fields add up from here on: pages is still 0, and spine stays -1 for the cases below.
    spine = -1;
    EXPECT_EQ(finish(), QStringList({"checkReady"})) << "no spine item: no layout, no finish";
    hasDelegate = false;
    EXPECT_TRUE(finish().isEmpty()) << "no delegate: nothing at all";
    hasDelegate = true;
    // The failure is reported although spine is still -1, so a missing spine item does not silence
    // a failed load.
    EXPECT_EQ(finish(false), QStringList({"failed"}));
}

TEST_F(LoadSequencerTest, AViewReleasedWhileAStepWaitsEndsTheSequence)
{
    releaseDuringLayout = true;
    // With pages at 4 it is the release that ends the run; an empty layout would still have
    // reached finished.
    EXPECT_EQ(finish(), QStringList({"checkReady", "willSplit", "layout"}));
    EXPECT_EQ(sequencer, nullptr);
}

TEST_F(LoadSequencerTest, AStartedLoadResets)
{
    sequencer = make();
    sequencer->loadStarted();
    EXPECT_EQ(steps, QStringList({"started"}));
}

} // namespace
