#pragma once

#include "JOVePubMacViewDelegate.h"

#include <QStringList>

#include <functional>

// A host that records every callback it implements as "Name" or
// "Name:arg:arg", and may act on each as it arrives.
class RecordingHost : public JOVePubMacViewDelegate {
public:
    Operations implemented = allOperations();
    QStringList events;
    // Called after each callback is recorded.
    std::function<void(const QString &)> onEvent;
    std::shared_ptr<JOVePubAnnotation> lastAnnotation;

    Operations implementedOperations() const override { return implemented; }

    bool has(const QString &event) const { return events.contains(event); }
    int indexOf(const QString &prefix) const;
    int count(const QString &prefix) const;
    QStringList starting(const QString &prefix) const;

    void OnPrepareContent() override { record(QStringLiteral("OnPrepareContent")); }
    void OnReadyContent(bool success, const QString &message) override
    {
        record(QStringLiteral("OnReadyContent:%1:%2").arg(int(success)).arg(message));
    }
    void OnPageCalStatus(int index, int total) override
    {
        record(QStringLiteral("OnPageCalStatus:%1:%2").arg(index).arg(total));
    }
    void OnPageCalStart() override { record(QStringLiteral("OnPageCalStart")); }
    void OnPageCalEnd(int status, int total) override
    {
        record(QStringLiteral("OnPageCalEnd:%1:%2").arg(status).arg(total));
    }
    void OnPageCantMoved(bool backward) override { record(QStringLiteral("OnPageCantMoved:%1").arg(int(backward))); }
    void OnPageChanged(int page, int total) override
    {
        record(QStringLiteral("OnPageChanged:%1:%2").arg(page).arg(total));
    }
    void OnDualPageChanged(int left, int right, int total) override
    {
        record(QStringLiteral("OnDualPageChanged:%1:%2:%3").arg(left).arg(right).arg(total));
    }
    void OnBookmarkCreated(const std::shared_ptr<JOVePubAnnotation> &bookmark) override;
    void OnBookmarkDeleted(const QString &id) override { record(QStringLiteral("OnBookmarkDeleted:") + id); }
    void OnBookmarkExist(bool exists, const QString &id) override
    {
        record(QStringLiteral("OnBookmarkExist:%1:%2").arg(int(exists)).arg(id));
    }
    void OnAnnotationCreated(bool success, const std::shared_ptr<JOVePubAnnotation> &annotation) override;
    void OnSelectionNothing() override { record(QStringLiteral("OnSelectionNothing")); }

private:
    void record(const QString &event);
};
