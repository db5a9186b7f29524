/*
 * Writes PNG bytes to a new file and reports the outcome as a map. saveImage() copies the folder,
 * bytes and name into a job on the Files pool; saveImageNow() does the work there, or on the
 * calling thread when called directly. It checks the signature, creates the folder, cleans the
 * name and tries numbered names until one can be created. It works from its arguments alone, so a
 * queued job does not need its GallerySaver to live on.
 */
#include "platform/gallery_saver.h"

#include "logging/log_categories.h"
#include "runtime/worker_pools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>
#include <chrono>

namespace {
QVariantMap answer(bool ok, const QString &path, const QString &error)
{
    return {{QStringLiteral("isSuccess"), ok},
            {QStringLiteral("filePath"), path},
            {QStringLiteral("errorMessage"), error}};
}

// Part of a name that cannot leave the folder or confuse the file system.
QString safeName(const QString &name)
{
    QString s;
    // Dots and slashes become underscores too: "../a.png" gives "___a_png".
    for (QChar c : name)
        s += (c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-')) ? c : QLatin1Char('_');
    return s.isEmpty() ? GallerySaver::timestampName() : s;
}
} // namespace

GallerySaver::GallerySaver() : m_directory(defaultDirectory())
{
}

GallerySaver::GallerySaver(const QString &directory) : m_directory(directory)
{
}

QString GallerySaver::defaultDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation) + QStringLiteral("/Kelvory");
}

QString GallerySaver::timestampName()
{
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    return QStringLiteral("IMG_") + QString::number(qint64(us));
}

QFuture<QVariantMap> GallerySaver::saveImage(const QByteArray &png, int quality, const QString &name) const
{
    Q_UNUSED(quality)
    return QtConcurrent::run(WorkerPools::pool(WorkerPools::Work::Files),
                             [dir = m_directory, png, name] { return saveImageNow(dir, png, name); });
}

QVariantMap GallerySaver::saveImageNow(const QString &directory, const QByteArray &png, const QString &name)
{
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    // Only the eight signature bytes are checked; the rest of the data is written unexamined.
    if (!png.startsWith(signature))
        return answer(false, {}, QStringLiteral("not PNG data"));
    if (!QDir().mkpath(directory)) {
        qCWarning(lcGallery) << "cannot create" << directory;
        return answer(false, {}, QStringLiteral("cannot create the folder ") + directory);
    }
    const QString base = directory + QLatin1Char('/') + safeName(name);
    // The plain name comes first, then the suffixes _1 to _9999.
    for (int n = 0; n < 10000; ++n) {
        const QString path =
            n == 0 ? base + QStringLiteral(".png") : QStringLiteral("%1_%2.png").arg(base).arg(n);
        QFile file(path);
        // NewOnly creates the file or fails when it exists, in one step: no
        // other writer can slip in between a check and the write.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // A taken name leads to the next number; another failure, such as a missing
            // permission, is reported at once.
            if (QFileInfo::exists(path))
                continue;
            return answer(false, {}, file.errorString());
        }
        // Flushing pushes buffered bytes out now, so a full disk shows before success is answered.
        const bool written = file.write(png) == png.size() && file.flush();
        file.close();
        if (!written || file.error() != QFileDevice::NoError) {
            const QString error = file.errorString();
            file.remove(); // ours, and incomplete
            return answer(false, {}, error);
        }
        return answer(true, path, {});
    }
    return answer(false, {}, QStringLiteral("no free file name"));
}
