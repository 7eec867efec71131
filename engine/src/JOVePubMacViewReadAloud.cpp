// The engine view's read-aloud: the sentences handed to speech, from the page or the selection.

#include "JOVePubMacView.h"
#include "JOVePubMacViewNotify.h"

#include "JOVWebView.h"

#include <QTimer>

// Works as a toggle: a call while reading is on ends it and returns an empty string instead of a
// sentence.
QString JOVePubMacView::StartTTSWithPage(const QString &color)
{
    if (m_bTTSIng) {
        EndTTS();
        return QString();
    }
    if (!m_uMainWebView)
        return QString();
    uTTSWebView = m_uMainWebView;
    const QString sentence = uTTSWebView->InitTTS(false, color);
    m_bTTSLeft = true;
    m_bTTSIng = true;
    return sentence;
}

QString JOVePubMacView::StartTTSWithSelection(const QString &color)
{
    if (m_bTTSIng) {
        EndTTS();
        return QString();
    }
    // The fourth selection entry is read below as the x position, hence the minimum of four. The
    // web view must have been set before this call, as it is not chosen here.
    if (strSelectionText.isEmpty() || arrSelectionCfi.size() < 4 || !uTTSWebView)
        return QString();
    const QString cfi = arrSelectionCfi.at(0);
    const int x = arrSelectionCfi.at(3).toInt();
    bool flag = false;
    bool read = true;
    if (!_isDualMode()) {
        flag = false;
        m_bTTSLeft = true;
    } else if (uTTSWebView == m_uMainWebView && m_uSubWebView) {
        if (uTTSWebView->currentPage() == uTTSWebView->numberOfPages()) {
            flag = true;
            m_bTTSLeft = true;
        } else {
            read = false;
        }
    } else if (uTTSWebView == m_uSubWebView && m_uMainWebView) {
        if (uTTSWebView->currentPage() == 1) {
            flag = false;
            m_bTTSLeft = false;
        } else {
            read = false;
        }
    } else {
        // One web view holds both pages, so x tells the side. With a width of 1000 and margins of
        // 40 and 10, half is (1000 - 80 - 20) * 0.5 = 450, and a selection at 500 counts as right.
        const double half = (m_nDeviceWidth - 2 * m_flLeftMargin - 2 * m_UseViewLeftMargin) * 0.5;
        flag = x > half;
        m_bTTSLeft = !flag;
    }
    QString sentence;
    if (read)
        sentence = uTTSWebView->InitTTS(flag, cfi, color);
    m_bTTSIng = true;
    forgetSelection();
    return sentence;
}

// The highlight is removed while the pointer is still set. Without a web view only the state is
// reset, so a repeated call does no harm.
void JOVePubMacView::EndTTS()
{
    if (uTTSWebView) {
        uTTSWebView->removeMemo(QStringLiteral("jov_tts_hl"));
        uTTSWebView->EndTTS();
    }
    uTTSWebView = nullptr;
    m_bTTSIng = false;
}

void JOVePubMacView::GetNextSentenceForTTS(const QString &color)
{
    if (uTTSWebView)
        uTTSWebView->GetTTSSentence(color);
}

void JOVePubMacView::jovWebViewGetSentence(JOVWebView * /*webView*/, const QString &sentence, int /*current*/,
                                           int /*total*/)
{
    notify(Op::OnSentenceForTTS, [&sentence](JOVePubMacViewDelegate &host) { host.OnSentenceForTTS(sentence); });
}

// Carries reading on when a page runs out: from the left page of a spread to the right one,
// otherwise to the next page of the book.
void JOVePubMacView::jovWebViewEndSentence(JOVWebView * /*webView*/, const QString &color)
{
    if (!notify(Op::OnTTSEnd, [](JOVePubMacViewDelegate &host) { host.OnTTSEnd(); }))
        return;
    if (uTTSWebView)
        uTTSWebView->removeMemo(QStringLiteral("jov_tts_hl"));
    // The host may have ended reading from its callback, so the state is looked at again here.
    if (!m_bTTSIng || !uTTSWebView)
        return;
    const auto handleFirst = [this, color](const QString &sentence) {
        if (sentence.isEmpty()) {
            if (uTTSWebView)
                uTTSWebView->GetTTSSentence(color);
        } else {
            notify(Op::OnSentenceForTTS, [&sentence](JOVePubMacViewDelegate &host) { host.OnSentenceForTTS(sentence); });
        }
    };
    if (_isDualMode() && m_bTTSLeft) {
        if (uTTSWebView == m_uMainWebView && m_uSubWebView) {
            uTTSWebView = m_uSubWebView;
            m_bTTSLeft = false;
            handleFirst(uTTSWebView->InitTTS(false, color));
        } else if (uTTSWebView == m_uSubWebView && m_uMainWebView) {
            return;
        } else {
            m_bTTSLeft = false;
            handleFirst(uTTSWebView->InitTTS(true, color));
        }
        return;
    }
    // Reading counts as off while the page moves and is switched on again whether or not the move
    // succeeded.
    m_bTTSIng = false;
    const bool moved = _moveToNextPage();
    m_bTTSIng = true;
    if (!moved || m_closed)
        return;
    // Reading may end or the view may close within this second, so the state is tested again when
    // the timer fires. Passing this as context drops the call if the view is destroyed first.
    QTimer::singleShot(1000, this, [this, color, handleFirst] {
        if (m_closed || !m_bTTSIng || !m_uMainWebView)
            return;
        if (_isDualMode()) {
            if (uTTSWebView == m_uSubWebView && m_uMainWebView && m_uSubWebView)
                return;
            uTTSWebView = m_uMainWebView;
            // Marks the left page as being read, so the next end of page goes on to the right one
            // before turning.
            m_bTTSLeft = true;
            handleFirst(uTTSWebView->InitTTS(!m_uSubWebView.isNull(), color));
        } else {
            uTTSWebView = m_uMainWebView;
            m_bTTSLeft = false;
            handleFirst(uTTSWebView->InitTTS(false, color));
        }
    });
}
