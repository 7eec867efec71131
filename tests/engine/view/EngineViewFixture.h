#pragma once

// What the engine view's window tests share: books written for them, a
// window, and the host's set-up order.
#include "DataManager.h"
#include "EpubFixture.h"
#include "JOVePubConfig.h"
#include "JOVePubMacView.h"
#include "RecordingHost.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

class JOVWebView;

// The engine's schemes, registered before the application object exists.
extern const bool schemesRegistered;

bool waitFor(const std::function<bool()> &condition, int timeoutMs = 30000);
void pause(int milliseconds);
// Runs a script in the page and hands back its value.
QVariant pageValue(JOVWebView *webView, const QString &script);
QByteArray chapter(const QByteArray &title, int paragraphs);
// Adds chapters "ch<first>" … "ch<last>" to the book's manifest and spine,
// each with `paragraphs` paragraphs; with 0 paragraphs their files are left
// out.
void addChapters(EpubFixture &book, int first, int last, int paragraphs);
// Three chapters of different lengths, written unpacked into a folder.
QString writeBook(const QString &name, const std::function<void(EpubFixture &)> &change = {});
// Three chapters made by `make` with the given numbers of paragraphs, then
// the items "ch4" … "ch150": with one counting view, counting runs for a while.
QString slowlyCountedBook(const QString &name, const std::function<QByteArray(const QByteArray &, int)> &make,
                          int first, int second, int third);
// A book of tests/fixtures/epub unpacked into a fresh folder; empty when it fails.
QString unpacked(const QString &epub);
std::shared_ptr<JOVePubConfig> readerSettings();

class EngineViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(schemesRegistered);
        DataManager::resetSharedManager();
        window = std::make_unique<QWidget>();
        window->resize(900, 700);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    void TearDown() override
    {
        closeEngine();
        window.reset();
        pause(20);
    }

    void closeEngine()
    {
        if (engine) {
            engine->closeView();
            delete engine.data();
        }
    }

    // Opens a counted book in two-page mode on a spread whose two pages lie
    // in two items (ReadingFaultsTest.cpp).
    void openOnASpreadOfTwoItems(const QString &name);

    // The host's set-up order, then loadView.
    void open(const QString &folder, bool spread = false, int countingViews = 4,
              const std::function<void(JOVePubMacView &, JOVePubContent &)> &before = {})
    {
        engine = new JOVePubMacView(window.get());
        engine->setGeometry(window->rect());
        engine->show();
        engine->setCountingViewCount(countingViews);
        engine->setEngine_delegate(&host);
        engine->InitView();
        engine->SetEngineViewMargin(70.0, 50.0);
        engine->setDebug(0);
        auto content = std::make_shared<JOVePubContent>();
        content->setBookId(QStringLiteral("book-") + QFileInfo(folder).fileName());
        content->setTitle(QStringLiteral("Book"));
        content->setContentPath(folder);
        content->setType(QStringLiteral("EPUB"));
        content->setLastSpineID(QStringLiteral("0"));
        if (before)
            before(*engine, *content);
        engine->setContent(content);
        engine->setAnnotation(annotations);
        engine->setUseTTS(false);
        engine->setDefaultAnnotationColor(QStringLiteral("#ffd700"));
        engine->setConfig(readerSettings(), readerSettings(), spread);
        engine->loadView();
    }

    bool waitForReady() { return waitFor([this] { return host.indexOf(QStringLiteral("OnReadyContent")) >= 0; }); }
    bool waitForCounted() { return waitFor([this] { return host.indexOf(QStringLiteral("OnPageCalEnd")) >= 0; }, 60000); }
    // Waits until the next position report after `from` events.
    bool waitForReport(int from, const QString &prefix)
    {
        return waitFor([&] {
            for (int i = from; i < host.events.size(); ++i) {
                if (host.events.at(i).startsWith(prefix))
                    return true;
            }
            return false;
        });
    }
    QString lastReport(const QString &prefix) const
    {
        const QStringList found = host.starting(prefix);
        return found.isEmpty() ? QString() : found.last();
    }

    std::unique_ptr<QWidget> window;
    QPointer<JOVePubMacView> engine;
    // Handed to the engine view at set-up.
    QList<std::shared_ptr<JOVePubAnnotation>> annotations;
    RecordingHost host;
};

