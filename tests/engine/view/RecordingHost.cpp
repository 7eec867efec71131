/*
 * Turns the longer host callbacks into event text and searches the log they leave. Each callback
 * keeps its object in a last-seen field, then passes one formatted line to record, which stores it
 * and notifies the listener. The query methods read that same list, so their results follow
 * arrival order.
 */
#include "RecordingHost.h"

// Returns the first match, so comparing two results shows which kind of event arrived first; -1
// means no match.
int RecordingHost::indexOf(const QString &prefix) const
{
    for (int i = 0; i < events.size(); ++i) {
        if (events.at(i).startsWith(prefix))
            return i;
    }
    return -1;
}

int RecordingHost::count(const QString &prefix) const
{
    return int(starting(prefix).size());
}

QStringList RecordingHost::starting(const QString &prefix) const
{
    QStringList found;
    for (const QString &event : events) {
        if (event.startsWith(prefix))
            found.append(event);
    }
    return found;
}

void RecordingHost::OnBookmarkCreated(const std::shared_ptr<JOVePubAnnotation> &bookmark)
{
    // Stored before record runs, so an onEvent handler already sees this bookmark. The bookmark
    // must be non-null because its id is read next.
    lastAnnotation = bookmark;
    record(QStringLiteral("OnBookmarkCreated:") + bookmark->AnnotationId());
}

void RecordingHost::OnAnnotationCreated(bool success, const std::shared_ptr<JOVePubAnnotation> &annotation)
{
    lastAnnotation = annotation;
    record(QStringLiteral("OnAnnotationCreated:%1").arg(int(success)));
}

void RecordingHost::record(const QString &event)
{
    // Appended before the handler runs, so events recorded from inside onEvent land after this
    // one.
    events.append(event);
    if (onEvent)
        onEvent(event);
}

namespace {
// A null position becomes "none" in place of the five numbers.
QString positionText(const std::shared_ptr<JOVePubPopupPosition> &p)
{
    if (!p)
        return QStringLiteral("none");
    return QStringLiteral("%1,%2,%3,%4,%5").arg(p->X()).arg(p->Y()).arg(p->Width()).arg(p->Height()).arg(p->ArrowType());
}
} // namespace

void RecordingHost::OnAnnotationInfo(const std::shared_ptr<JOVePubAnnotation> &annotation)
{
    lastAnnotation = annotation;
    // A null annotation leaves the part after the colon empty.
    record(QStringLiteral("OnAnnotationInfo:") + (annotation ? annotation->AnnotationId() : QString()));
}

void RecordingHost::OnMemoMenuSelected(const std::shared_ptr<JOVePubPopupPosition> &position, const QString &text,
                                       const QString &color, int drawType)
{
    lastPosition = position;
    record(QStringLiteral("OnMemoMenuSelected:%1:%2:%3:%4").arg(positionText(position), text, color).arg(drawType));
}

void RecordingHost::OnHighlightChangeMemoMenuSelected(const QString &id,
                                                      const std::shared_ptr<JOVePubPopupPosition> &position)
{
    lastPosition = position;
    record(QStringLiteral("OnHighlightChangeMemoMenuSelected:%1:%2").arg(id, positionText(position)));
}

void RecordingHost::OnMemoViewMenuSelected(const QString &id, const std::shared_ptr<JOVePubPopupPosition> &position)
{
    lastPosition = position;
    record(QStringLiteral("OnMemoViewMenuSelected:%1:%2").arg(id, positionText(position)));
}
