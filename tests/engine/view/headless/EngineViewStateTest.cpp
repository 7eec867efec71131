/*
 * Checks the engine view's own state without opening a book. Each test builds a new engine, calls
 * InitView first, and then reads fields and frames directly after calling a setter. The checks
 * cover copying of host data, starting values and fallbacks, and the tap zones derived from the
 * view's size.
 */
#include "JOVePubMacView.h"

#include <gtest/gtest.h>

TEST(EngineViewState, AnnotationsAreCopiedAndMissingTextsStayMissing)
{
    JOVePubMacView engine;
    engine.InitView();
    auto highlight = std::make_shared<JOVePubAnnotation>();
    highlight->setAnnotationId(QStringLiteral("bhl1"));
    highlight->setType(2);
    highlight->setColor(QStringLiteral("#ffd700"));
    // The null entry is dropped, so only one annotation remains.
    engine.setAnnotation({highlight, nullptr});
    ASSERT_EQ(engine.m_arrAnnotation.size(), 1);
    const auto copy = engine.m_arrAnnotation.first();
    EXPECT_NE(copy.get(), highlight.get());
    EXPECT_EQ(copy->AnnotationId(), QStringLiteral("bhl1"));
    // A missing memo must not come back to the host as the text "(null)".
    EXPECT_TRUE(copy->Memo().isNull());
    // Changing the host's object afterwards must leave the engine's copy with its old colour.
    highlight->setColor(QStringLiteral("#ff0000"));
    EXPECT_EQ(copy->Color(), QStringLiteral("#ffd700"));
    // Each call replaces the whole list, so an empty one clears it.
    engine.setAnnotation({});
    EXPECT_TRUE(engine.m_arrAnnotation.isEmpty());
}

TEST(EngineViewState, SetUpValuesAndFrames)
{
    JOVePubMacView engine;
    engine.InitView();
    EXPECT_TRUE(engine.m_TouchSidePortrait);
    EXPECT_TRUE(engine.m_UseLongTabMenu);
    EXPECT_EQ(engine.m_UseViewTopMargin, 20.0);
    EXPECT_FALSE(engine.m_strTemplateHtml.isEmpty());
    EXPECT_FALSE(engine._checkSpine(-1));
    // Without a book even index 0 is out of range, and the spine key for it is empty.
    EXPECT_FALSE(engine._checkSpine(0));
    EXPECT_EQ(engine._spineKey(0), QStringLiteral(""));
    EXPECT_TRUE(engine.getToc().isEmpty());
    EXPECT_EQ(engine.getLastReadPos(), nullptr) << "no page web view yet";
    engine.SetEngineViewMargin(70.0, 50.0);
    engine.m_nDeviceWidth = 1200;
    engine.m_nDeviceHeight = 800;
    // The width is 1200 - 2 × 70 = 1060 and the height is 800 - 2 × 90 = 620.
    EXPECT_EQ(engine.GetEngineFrameSize(2), QRectF(70, 90, 1060, 620)) << "R before any web view exists";
    EXPECT_EQ(engine.GetEngineFrameSize(1), QRectF()) << "no capture view yet";
    // An unlisted kind gives the same frame as kind 2.
    EXPECT_EQ(engine.GetEngineFrameSize(7), QRectF(70, 90, 1060, 620));
}

TEST(EngineViewState, TapZones)
{
    JOVePubMacView engine;
    engine.InitView();
    engine.resize(1000, 500);
    // Zones are recomputed from the current size, here a fifth of 1000 on each side, so the resize
    // has to come first.
    engine.setTouchSidePortrait(true);
    EXPECT_EQ(engine.rtPrevPage, QRectF(0, 0, 200, 500));
    EXPECT_EQ(engine.rtNextPage, QRectF(800, 0, 200, 500));
    engine.setTouchSidePortrait(false);
    // Bottom-left based: the previous zone is the bottom fifth, the next one the top fifth.
    EXPECT_EQ(engine.rtPrevPage, QRectF(0, 0, 1000, 100));
    EXPECT_EQ(engine.rtNextPage, QRectF(0, 400, 1000, 100));
    EXPECT_EQ(engine.rtCenterPage, QRectF(0, 100, 1000, 300));
}
