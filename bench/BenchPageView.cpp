/*
 * Times one spine item of the engine's book in a bare web view, from load to paint. The
 * constructor hands the engine's content, parser and data manager to the page builder, so the
 * engine must have its content by then. show() starts the load, waits for the delegate callback
 * that sets m_finished, and then asks for a paint.
 */
#include "BenchPageView.h"

#include "EngineBench.h"
#include "JOVWebView.h"
#include "JOVePubMacView.h"
#include "JOVePubParser.h"

#include <QElapsedTimer>

BenchPageView::BenchPageView(JOVePubMacView &engine, QWidget *parent, bool spread)
    : m_webView(new JOVWebView(parent))
{
    m_builder.setBook(engine.content(), engine.m_epubParser.get());
    m_builder.setDataManager(engine.m_gDataMgr);
    const QRectF r = engine.pageRect();
    m_webView->setGeometry(r.toRect());
    m_webView->setOrientation(spread ? 0 : 1);
    m_webView->setPageType(spread ? 2 : 1);
    m_webView->setSplitWidth(int(r.width()));
    m_webView->setFinishDelay(0);
    m_webView->setActionDelegate(this);
    m_webView->show();
    m_webView->raise();
}

BenchPageView::~BenchPageView()
{
    // deleteLater() leaves the web view alive after this object, so it must lose its delegate
    // first.
    m_webView->setActionDelegate(nullptr);
    m_webView->deleteLater();
}

double BenchPageView::show(int spine)
{
    // A flag left from an earlier show() would end the wait at once.
    m_finished = false;
    QElapsedTimer clock;
    clock.start();
    m_webView->setCurrentPage(1);
    m_webView->setLoadOrder(1);
    if (!m_builder._loadHTMLWebView(m_webView, spine))
        return -1;
    if (!EngineBench::waitFor([this] { return m_finished; }, 20000))
        return -1;
    // As the engine view does at its first page: the surface is asked to
    // paint and the time runs to that paint.
    QWidget *surface = m_webView->focusProxy();
    EngineBench::paintAfter(surface, [surface] { surface->update(); });
    return double(clock.nsecsElapsed()) / 1e9;
}
