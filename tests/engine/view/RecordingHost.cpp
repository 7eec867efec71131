#include "RecordingHost.h"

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
    events.append(event);
    if (onEvent)
        onEvent(event);
}
