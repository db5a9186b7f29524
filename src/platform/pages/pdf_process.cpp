/*
 * Keeps a PDF document in a child process and talks to it over the child's standard input and
 * output, with blocking reads under a deadline. Opening stores the bytes and password, so that
 * rendering can repeat the load in a fresh child when the last one is gone. Replies carry no
 * markers to find one's place again, so a read that fails midway ends the child.
 */
#include "platform/pages/pdf_process.h"

#include "logging/log_categories.h"
#include "platform/pages/pdf_worker.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace {
// How often a wait looks whether the caller gave up.
constexpr int sliceMs = 100;

} // namespace

PdfProcess::PdfProcess(std::shared_ptr<const std::atomic_bool> cancelled) : m_cancelled(std::move(cancelled))
{
}

PdfProcess::~PdfProcess()
{
    end();
}

QString PdfProcess::program()
{
    const QString set = qEnvironmentVariable("KELVORY_PDF_WORKER");
    if (!set.isEmpty())
        return set;
#ifdef Q_OS_WIN
    const QString name = QStringLiteral("kelvory_pdf_worker.exe");
#else
    const QString name = QStringLiteral("kelvory_pdf_worker");
#endif
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

bool PdfProcess::start()
{
    end();
    m_process = std::make_unique<QProcess>();
    m_process->setStandardErrorFile(QProcess::nullDevice());
    m_process->start(program(), {});
    if (!m_process->waitForStarted(renderBoundMs)) {
        qCWarning(lcPageFiles) << "the PDF worker" << program()
                               << "did not start:" << m_process->errorString();
        m_process.reset();
        return false;
    }
    // This only queues the request: it goes out during the waits in readExactly(), however large
    // the document.
    m_process->write(PdfWorker::openRequest(m_pdf, m_password));
    return true;
}

void PdfProcess::end()
{
    if (!m_process)
        return;
    if (m_process->state() != QProcess::NotRunning) {
        // Killed, not asked to end: a worker stuck in a loop would not notice its input closing.
        m_process->kill();
        m_process->waitForFinished(renderBoundMs);
    }
    m_process.reset();
}

bool PdfProcess::readExactly(char *to, qint64 count, int boundMs, bool idle)
{
    QDeadlineTimer deadline(boundMs);
    qint64 got = 0;
    while (got < count) {
        if (!m_process || (m_cancelled && *m_cancelled))
            return false;
        const qint64 read = m_process->read(to + got, count - got);
        if (read < 0)
            return false;
        if (read > 0) {
            got += read;
            // Each arrival restarts the bound, so a load that keeps telling something may take far
            // longer in all.
            if (idle)
                deadline.setRemainingTime(boundMs);
            continue;
        }
        // Looked at only after an empty read, so bytes that came before the worker ended are still
        // taken.
        if (deadline.hasExpired() || m_process->state() == QProcess::NotRunning)
            return false;
        // Short waits let the loop look at m_cancelled: with 5000 ms left it waits at most 100,
        // with 30 left at most 30.
        m_process->waitForReadyRead(int(qMin<qint64>(sliceMs, qMax<qint64>(1, deadline.remainingTime()))));
    }
    return true;
}

template <class T> bool PdfProcess::readValue(T &value, int boundMs, bool idle)
{
    constexpr int size = sizeof(T) == 4 ? 4 : 16; // qint32, or QSizeF as two doubles
    char raw[size];
    if (!readExactly(raw, size, boundMs, idle))
        return false;
    QDataStream in(QByteArray::fromRawData(raw, size));
    in.setVersion(QDataStream::Qt_6_4);
    in >> value;
    return in.status() == QDataStream::Ok;
}

PdfProcess::Structure PdfProcess::open(const QByteArray &pdf, const QString &password)
{
    Structure structure;
    m_pdf = pdf;
    m_password = password;
    // Stays 0 unless the load succeeds, so render() returns null after a failed open.
    m_pageCount = 0;
    if (!start()) {
        structure.error = PageFileError::Kind::Unreadable;
        structure.detail = QStringLiteral("the PDF worker did not start");
        return structure;
    }
    // A file of 50,000,000 bytes may stay silent for 1200 + 500 = 1700 ms.
    const int bound = loadBoundMs(pdf.size());
    qint32 outcome = 0, pages = 0;
    bool whole = readValue(outcome, bound, true) && readValue(pages, bound, true);
    for (qint32 page = 0; whole && page < pages; ++page) {
        QSizeF size;
        whole = readValue(size, bound, true);
        structure.pageSizes.append(size);
    }
    if (!whole) {
        // Asked before end() drops the process: it tells a silent worker from one that stopped.
        // Giving up also leaves it running, so m_cancelled is looked at first.
        const bool running = m_process && m_process->state() == QProcess::Running;
        end();
        structure.pageSizes.clear();
        if (m_cancelled && *m_cancelled) {
            structure.error = PageFileError::Kind::Unreadable;
            structure.detail = QStringLiteral("given up");
        } else if (running) {
            structure.error = PageFileError::Kind::TimedOut;
            structure.detail = QStringLiteral("nothing loaded for %1 ms").arg(bound);
        } else {
            structure.error = PageFileError::Kind::Broken;
            structure.detail = QStringLiteral("the PDF library stopped on it");
        }
        return structure;
    }
    switch (PdfWorker::Outcome(outcome)) {
    case PdfWorker::Outcome::Ready:
        if (pages <= 0) {
            structure.error = PageFileError::Kind::Broken;
            structure.detail = QStringLiteral("no pages");
        }
        break;
    case PdfWorker::Outcome::NeedsPassword:
        structure.error = PageFileError::Kind::NeedsPassword;
        break;
    case PdfWorker::Outcome::UnsupportedSecurity:
        structure.error = PageFileError::Kind::NeedsPassword;
        structure.detail = QStringLiteral("its protection is not supported");
        break;
    case PdfWorker::Outcome::Broken:
        structure.error = PageFileError::Kind::Broken;
        break;
    }
    if (structure.error != PageFileError::Kind::None)
        end();
    else
        m_pageCount = pages;
    return structure;
}

QImage PdfProcess::render(int page, const QSize &pixels)
{
    if (page < 0 || page >= m_pageCount || pixels.isEmpty() || (m_cancelled && *m_cancelled))
        return {};
    if (!m_process || m_process->state() != QProcess::Running) {
        // Ended by an earlier bound: loaded again, its structure known.
        if (!start())
            return {};
        const int bound = loadBoundMs(m_pdf.size());
        qint32 outcome = 0, pages = 0;
        // The caller's page numbers belong to the first load, so a different count is refused.
        if (!readValue(outcome, bound, true) || !readValue(pages, bound, true) || pages != m_pageCount) {
            end();
            return {};
        }
        // Known already, but left in the pipe they would be read as the image's width and height.
        // 300 pages make 4800 bytes.
        QByteArray sizes(qint64(pages) * 16, Qt::Uninitialized);
        if (!readExactly(sizes.data(), sizes.size(), bound, true)) {
            end();
            return {};
        }
    }
    m_process->write(PdfWorker::renderRequest(page, pixels));
    qint32 width = 0, height = 0;
    // The worker answers after drawing, so the wait for the width covers the rendering. The area
    // may not exceed the one asked for: 1000 x 800 allows 800,000 pixels, multiplied in 64 bits
    // against overflow.
    if (!readValue(width, renderBoundMs, false) || !readValue(height, renderBoundMs, false) || width < 0 ||
        height < 0 || qint64(width) * height > qint64(pixels.width()) * pixels.height()) {
        qCWarning(lcPageFiles) << "page" << page + 1 << "of a PDF did not render within" << renderBoundMs
                               << "ms";
        end();
        return {};
    }
    // The page could not be drawn. No pixels follow, so the stream is in step and the worker
    // stays.
    if (width == 0 || height == 0)
        return {};
    QImage image(width, height, QImage::Format_ARGB32);
    if (image.isNull()) {
        // The pixels still coming would be taken for the next reply.
        end();
        return {};
    }
    for (int y = 0; y < height; ++y) {
        // An ARGB32 line has no padding, and each line gets a fresh bound.
        if (!readExactly(reinterpret_cast<char *>(image.scanLine(y)), qint64(width) * 4, renderBoundMs,
                         true)) {
            end();
            return {};
        }
    }
    return image;
}
