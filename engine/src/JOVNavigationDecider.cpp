/*
 * Lets JOVNavigationPolicy classify an address, then turns into refusals the actions that the
 * channel it came through may not produce. Navigations and fragment changes can end as links,
 * reports cannot. Nothing is remembered between calls, so the caller supplies the page paths, the
 * served page and the time since input.
 */
#include "JOVNavigationDecider.h"

#include "JOVURLProtocol.h"

namespace {

using Action = JOVNavigationPolicy::Action;
using Decision = JOVNavigationPolicy::Decision;

Decision refused()
{
    Decision decision;
    decision.action = Action::Refused;
    return decision;
}

// Links are what the reader follows: in-book moves and outside addresses.
bool isLink(Action action)
{
    return action == Action::MoveToAnchor || action == Action::CheckMoveToAnchor || action == Action::UrlClicked;
}

} // namespace

Decision JOVNavigationDecider::navigation(const QUrl &url, QWebEnginePage::NavigationType type, bool isMainFrame,
                                          const Paths &paths)
{
    const QString text = url.toString(QUrl::FullyEncoded);
    if (!isMainFrame || JOVNavigationPolicy::isReport(text))
        return refused();
    const Decision decision = JOVNavigationPolicy::decide(text, paths.strPath, paths.strOrgPath);
    // Without this, a redirect or a script changing the location would reach the delegate as if
    // the reader had followed a link.
    if (isLink(decision.action) && type != QWebEnginePage::NavigationTypeLinkClicked)
        return refused();
    if (!decision.proceed() && !isLink(decision.action))
        return refused();
    return decision;
}

Decision JOVNavigationDecider::fragment(const QUrl &url, const QString &servedPage, const Paths &paths,
                                        qint64 sinceUserInput)
{
    // A default Decision means Proceed: this change is no link within the served page.
    if (!url.hasFragment() || servedPage.isEmpty() || JOVURLProtocol::filePath(url) != servedPage)
        return Decision();
    // With the limit at 3000, a change after 3000 ms still counts, one after 3001 ms or with -1
    // does not.
    if (sinceUserInput < 0 || sinceUserInput > UserInputWindowMilliseconds)
        return refused();
    const Decision decision =
        JOVNavigationPolicy::decide(url.toString(QUrl::FullyEncoded), paths.strPath, paths.strOrgPath);
    return isLink(decision.action) ? decision : refused();
}

bool JOVNavigationDecider::loadsInView(const QUrl &url, const QString &servedPage, const Paths &paths)
{
    // Tested before the policy, which answers the page's own address with a link action once it
    // has a fragment.
    if (url.scheme().toLatin1() == JOVURLProtocol::FileScheme && !servedPage.isEmpty()
        && JOVURLProtocol::filePath(url) == servedPage)
        return true;
    // The link type does not affect the result, since proceed() is false for a link action and for
    // a refusal alike.
    return navigation(url, QWebEnginePage::NavigationTypeLinkClicked, true, paths).proceed();
}

Decision JOVNavigationDecider::report(const QString &name, const QString &payload, const QString &bookFolder)
{
    const Decision decision = JOVNavigationPolicy::report(name, payload, bookFolder);
    return isLink(decision.action) ? refused() : decision;
}
