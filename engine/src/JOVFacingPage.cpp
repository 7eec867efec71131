#include "JOVFacingPage.h"

#include "JOVWebView.h"

JOVFacingPage::JOVFacingPage(QWidget *parent, Loader loader, LaidOut laidOut)
    : m_webView(new JOVWebView(parent))
    , m_loader(std::move(loader))
    , m_laidOut(std::move(laidOut))
{
    m_webView->setActionDelegate(this);
    m_webView->setPageType(2);
    m_webView->setOrientation(0);
    // Like the other page web views: the theme's backdrop shows through, and
    // the page is moved to as soon as it is laid out.
    m_webView->setDrawsBackground(false);
    m_webView->setFinishDelay(0);
    m_webView->show();
}

JOVFacingPage::~JOVFacingPage()
{
    if (!m_webView)
        return;
    if (m_webView->isLoading())
        m_webView->stopLoading();
    m_webView->setActionDelegate(nullptr);
    // A script call of this view may still wait further up the stack.
    m_webView->deleteLater();
}

void JOVFacingPage::jovWebViewCalAnnotation(JOVWebView *webView)
{
    if (m_laidOut && webView == m_webView)
        m_laidOut(webView);
}

int JOVFacingPage::page() const
{
    return m_webView && m_source ? m_webView->currentPage() : 0;
}

bool JOVFacingPage::needed(const JOVWebView *main, bool spread, int spreadWidth)
{
    return main && spread && main->pageFlow() != 0 && main->bLoadFinished() && !main->isLoading()
        && main->width() >= spreadWidth && main->currentPage() >= 1 && main->currentPage() < main->numberOfPages();
}

void JOVFacingPage::follow(JOVWebView *main)
{
    if (!m_webView || !main)
        return;
    const int page = main->currentPage() + 1;
    if (m_source != main || m_sourceLoad != main->loads() || m_webView->currentSpine() != main->currentSpine()
        || m_webView->splitWidth() != main->splitWidth()) {
        m_source = main;
        m_sourceLoad = main->loads();
        m_webView->setSplitWidth(main->splitWidth());
        m_webView->setDefaultFontSize(main->DefaultFontSize());
        m_webView->setCurrentPage(page);
        m_webView->setLoadOrder(1);
        if (!m_loader(m_webView, main->currentSpine()))
            m_source = nullptr;
        return;
    }
    if (m_webView->isLoading() || !m_webView->bLoadFinished()) {
        // Taken as the load's target once it is laid out.
        m_webView->setCurrentPage(page);
        m_webView->setLoadOrder(1);
        return;
    }
    if (m_webView->currentPage() != page)
        m_webView->moveToPage(page);
}
