#include "app/modules/recovery/recovery_journal.h"

#include "app/common/util/app_logger.h"
#include "app/common/util/app_snackbar_util.h"
#include "app/providers/draft_image_provider.h"
#include "framework/translation_service.h"
#include "logging/log_categories.h"
#include "painter/codec/png_file.h"
#include "painter/controllers/painter_controller.h"
#include "painter/journal/drawing_journal.h"
#include "painter/views/widgets/quillo_painter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QRandomGenerator>

RecoveryJournal::RecoveryJournal(PainterController *controller, qint64 pageId, QObject *parent,
                                 DraftImageProvider *store)
    : QObject(parent), m_controller(controller), m_store(store ? store : &DraftImageProvider::db()),
      m_pageId(pageId), m_lastWrite(QtFuture::makeReadyFuture())
{
    m_base = LeafTracker(controller->value());
    m_recorded = m_base;
    m_settle.setSingleShot(true);
    connect(&m_settle, &QTimer::timeout, this, &RecoveryJournal::recordNow);
    connect(controller, &PainterController::valueChanged, this, &RecoveryJournal::onValueChanged);
    // The window closing ends the process: what is settled goes first.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
            [this] { strokeEnded(true); });
}

RecoveryJournal::~RecoveryJournal()
{
    // The screen goes (closed with the window, or left): what was drawn
    // since the last record is written. The controller may be gone already.
    strokeEnded(true);
}

void RecoveryJournal::setPagePicture(const QByteArray &pictureFile)
{
    m_start.pagePicture = pictureFile;
}

void RecoveryJournal::setPageImageSource(std::function<QImage()> source)
{
    m_pageImage = std::move(source);
}

void RecoveryJournal::setBaseLayer(const QByteArray &colourLayer)
{
    m_start.baseLayer = colourLayer;
    if (m_controller)
        m_base = LeafTracker(m_controller->value());
    m_recorded = m_base;
    m_started = false;
    m_dirty = false;
}

void RecoveryJournal::watchInput(QuilloPainter *painterView)
{
    if (m_view)
        disconnect(m_view, nullptr, this, nullptr);
    m_view = painterView;
    if (!painterView)
        return;
    connect(painterView, &QuilloPainter::strokeSettled, this, &RecoveryJournal::strokeEnded);
    // Deleted before the controller it shows: the last chance to read it.
    connect(painterView, &QObject::destroyed, this, [this] { strokeEnded(true); });
}

bool RecoveryJournal::strokeInProgress() const
{
    if (m_view)
        return m_view->inputInProgress();
    return QGuiApplication::mouseButtons() != Qt::NoButton;
}

void RecoveryJournal::onValueChanged()
{
    m_dirty = true;
    // A stroke in progress changes the drawing at every move: nothing to do
    // until it ends.
    if (!strokeInProgress() && !m_settle.isActive())
        m_settle.start(settleMs);
}

// The last pointer went up (the record waits for the next turn of the loop,
// so that a burst of changes is one record), or the view is going away.
void RecoveryJournal::strokeEnded(bool now)
{
    if (now) {
        recordNow();
    } else if (m_dirty && !strokeInProgress()) {
        m_settle.start(0);
    }
}

void RecoveryJournal::recordNow()
{
    m_settle.stop();
    if (m_stopped || !m_dirty || !m_controller || strokeInProgress())
        return;
    QElapsedTimer timer;
    timer.start();
    m_dirty = false;
    const qsizetype before = m_recorded.leafCount();
    const DrawingJournal::Change change = m_recorded.follow(m_controller->value());
    if (change.keep == before && change.appended.isEmpty())
        return;
    if (m_recorded.sameLeaves(m_base)) {
        // Back where the journal started (everything undone): nothing to
        // recover.
        m_started = false;
        m_lastWrite = m_store->clearJournal(m_pageId);
    } else {
        std::function<DraftJournalStart()> makeStart;
        if (!m_started) {
            m_key = QRandomGenerator::global()->generate64();
            DraftJournalStart start = m_start;
            DrawingJournal::Header header;
            header.baseCount = m_base.leafCount();
            if (m_documentSize)
                header.documentSize = m_documentSize();
            else if (m_view)
                header.documentSize = m_view->documentSize().toSize();
            start.header = DrawingJournal::encodeHeader(header);
            // The page's picture as shown, when no file is known: encoded
            // with the record, on the store's thread.
            const QImage page = start.pagePicture.isEmpty() && m_pageImage ? m_pageImage() : QImage();
            makeStart = [start, page]() mutable {
                if (!page.isNull())
                    start.pagePicture = PngFile::encode(page);
                return start;
            };
            m_started = true;
        }
        const quint64 key = m_key;
        m_lastWrite = m_store
                          ->appendJournal(
                              m_pageId, key, [change] { return DrawingJournal::encode(change); }, makeStart)
                          .then(this,
                                [this, key](bool written) {
                                    if (written)
                                        onWriteSucceeded();
                                    // Cleared under us by a save (or replaced by another screen of
                                    // the page): the drawing changed since, so it starts again.
                                    if (!written && key == m_key && m_started) {
                                        restart();
                                        m_dirty = true;
                                        recordNow();
                                    }
                                })
                          .onFailed(this, [this, key](const std::exception &e) {
                              onWriteFailed(key, QString::fromUtf8(e.what()));
                          });
    }
    const qint64 spent = timer.nsecsElapsed();
    ++m_cost.records;
    m_cost.totalNs += spent;
    m_cost.maxNs = std::max(m_cost.maxNs, spent);
    qCDebug(lcRecoveryJournal).noquote()
        << AppLogger::infoLine(this, QStringLiteral("recordNow - %1 drawables, %2 us on the UI thread")
                                         .arg(m_recorded.leafCount())
                                         .arg(spent / 1000.0, 0, 'f', 1));
    emit recorded();
}

void RecoveryJournal::restart()
{
    m_started = false;
    m_recorded = m_base;
}

void RecoveryJournal::onWriteFailed(quint64 key, const QString &error)
{
    // Told once until a write gets through again: every change fails alike
    // while the disk is full.
    if (!m_unprotected) {
        m_unprotected = true;
        qCWarning(lcRecoveryJournal).noquote()
            << AppLogger::errorLine(this, QStringLiteral("recordNow - error: ") + error +
                                              QStringLiteral("; the drawing is not protected until a "
                                                             "write succeeds again"));
        // A file this build only reads (a newer version) refuses every
        // write by design: saving says so, nothing here blames the disk.
        QPointer<RecoveryJournal> self(this);
        auto tell = [self] {
            if (self && !self->m_stopped && self->m_unprotected)
                AppSnackBarUtil::errorSnackBar(tr_("recoveryUnprotected"));
        };
        m_store->isReadOnly()
            .then(this,
                  [tell](bool readOnly) {
                      if (!readOnly)
                          tell();
                  })
            .onFailed(this, tell);
    }
    // The journal no longer follows the records: the next change (or the
    // screen going) writes it anew, whole.
    if (key == m_key && m_started) {
        restart();
        m_dirty = true;
    }
}

void RecoveryJournal::onWriteSucceeded()
{
    if (!m_unprotected)
        return;
    m_unprotected = false;
    qCInfo(lcRecoveryJournal).noquote()
        << AppLogger::infoLine(this, QStringLiteral("recordNow - the drawing is protected again"));
}

void RecoveryJournal::discard()
{
    m_stopped = true;
    m_settle.stop();
    m_dirty = false;
    m_started = false;
    m_lastWrite = m_store->clearJournal(m_pageId).onFailed(this, [this](const std::exception &e) {
        qCWarning(lcRecoveryJournal).noquote()
            << AppLogger::errorLine(this, QStringLiteral("discard - error: ") + QString::fromUtf8(e.what()));
    });
}
