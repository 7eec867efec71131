/*
 * Unpacks an archive through ZipExtractor and turns its result into the class's own codes.
 * Progress takes a detour: the extractor calls postProgress, which posts to the default
 * notification centre, and the observer set up in the constructor passes the figures on to the
 * delegate.
 */
#include "JOVUnZip.h"

#include "JOVUnZipDelegate.h"
#include "NotificationCenter.h"
#include "ZipExtractor.h"

#include <cstdio>
#include <exception>

namespace {

void postProgress(qint64 current, qint64 total)
{
    NotificationCenter::defaultCenter().postNotification(Notification{
        JOVUnZip::CallbackNotification,
        nullptr,
        QVariantMap{{QStringLiteral("current"), current},
                    {QStringLiteral("total"), total},
                    {QStringLiteral("step"), JOVUnZip::ProgressStep}},
        {}});
}

} // namespace

JOVUnZip::JOVUnZip()
{
    NotificationCenter::defaultCenter().addObserver(
        static_cast<const void *>(this), CallbackNotification, nullptr, [this](const Notification &notification) {
            if (!m_delegate)
                return;
            // An exception thrown while the figures are read or by the delegate ends here, so it
            // does not travel back through the notification centre into the running extraction.
            try {
                const QVariantMap info = notification.objectAs<QVariantMap>();
                m_delegate->helper(this, info.value(QStringLiteral("current")).toInt(),
                                   info.value(QStringLiteral("total")).toInt(),
                                   info.value(QStringLiteral("step")).toInt());
            } catch (const std::exception &error) {
                std::printf("JOVUnZip progress: %s\n", error.what());
            }
        });
}

JOVUnZip::~JOVUnZip()
{
    // The observer's lambda holds this, so it must go before the object does.
    NotificationCenter::defaultCenter().removeObserver(static_cast<const void *>(this));
}

qint64 JOVUnZip::unzipFile(const QString &archivePath, const QString &destination)
{
    // Checked before an extractor exists, so an empty path touches nothing on disk.
    if (archivePath.isEmpty() || destination.isEmpty())
        return MissingPath;
    ZipExtractor extractor(archivePath, destination, m_limits);
    switch (extractor.extract(postProgress)) {
    case ZipExtractor::Result::Done:
        return Success;
    case ZipExtractor::Result::OutOfMemory:
        return NoMemory;
    case ZipExtractor::Result::Failed:
        break;
    }
    return Failed;
}
