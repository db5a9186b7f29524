// At start, the unsaved drawings that journals hold are offered back: the
// dialog in both languages, restore (Enter) opening the coloring screen with
// the drawing on screen (a catalog page, and a reopened draft with its colour
// layer), discard clearing, and journals or files that cannot be read logged
// and cleared without stopping anything.
#include "app/modules/recovery/recovery_dialog.h"
#include "app/modules/recovery/recovery_journal.h"
#include "app/modules/recovery/startup_recovery.h"
#include "app/modules/widgets/memory_image_widget.h"
#include "app/modules/widgets/paint_widget.h"
#include "app/providers/draft_image_provider.h"
#include "config/translation/app_translation.h"
#include "framework/router.h"
#include "framework/screen_frame.h"
#include "framework/translation_service.h"
#include "painter/controllers/drawables/fill/fill_drawable.h"
#include "painter/controllers/drawables/path/erase_drawable.h"
#include "painter/controllers/drawables/path/free_style_drawable.h"
#include "painter/controllers/painter_controller.h"
#include "painter/fill/region_fill.h"
#include "painter/journal/drawing_journal.h"
#include "painter/views/widgets/quillo_painter.h"
#include "support/log_capture.h"
#include "support/process_memory.h"
#include "support/test_support.h"

#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QtEndian>

namespace {

using TestSupport::await;

// A square page: a thick black frame on transparent.
QByteArray pagePicture()
{
    QImage page(300, 300, QImage::Format_ARGB32);
    page.fill(Qt::transparent);
    QPainter p(&page);
    p.fillRect(0, 0, 300, 16, Qt::black);
    p.fillRect(0, 284, 300, 16, Qt::black);
    p.fillRect(0, 0, 16, 300, Qt::black);
    p.fillRect(284, 0, 16, 300, Qt::black);
    p.end();
    return TestSupport::pngOf(page);
}

QImage decoded(const QByteArray &file)
{
    return QImage::fromData(file);
}

using TestSupport::pngOf;

// A horizontal band across the document, `at` of its height down.
DrawablePtr band(QSizeF document, qreal at, QColor colour)
{
    const qreal y = document.height() * at;
    return std::make_shared<const FreeStyleDrawable>(QList<QPointF>{{-50, y}, {document.width() + 50, y}},
                                                     document.height() / 40, colour);
}

// What a coloring screen without a view leaves when the process dies after
// these drawables.
void leaveJournal(DraftImageProvider &store, qint64 pageId, const DrawableList &drawables)
{
    PainterController controller(PainterControllerValue(PainterSettings::create(), {}));
    RecoveryJournal journal(&controller, pageId, nullptr, &store);
    journal.setPagePicture(pagePicture());
    for (const DrawablePtr &d : drawables)
        controller.addDrawables({d});
    journal.recordNow();
    QVERIFY(QTest::qWaitFor([&] { return journal.written().isFinished(); }));
}

// The drawables the page's journal plays back to; -1 without a journal.
qsizetype journalled(DraftImageProvider &store, qint64 pageId)
{
    for (const DraftJournal &j : await(store.getJournals()))
        if (j.pageId == pageId)
            return StartupRecovery::replay(j).drawables.size();
    return -1;
}

QList<qint64> journalPages(DraftImageProvider &store)
{
    QList<qint64> pages;
    for (const DraftJournal &j : await(store.getJournals()))
        pages << j.pageId;
    return pages;
}

void runSql(const QString &path, const QStringList &statements)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "edit");
        db.setDatabaseName(path);
        QVERIFY(db.open());
        for (const QString &sql : statements) {
            QSqlQuery q(db);
            QVERIFY2(q.exec(sql), qPrintable(sql));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("edit");
}

// A short stroke of a drawing of many, at its own place on a 2048 x 1536
// document.
DrawablePtr smallStroke(int i)
{
    const QPointF at(40 + (i * 37) % 1960, 40 + (i * 53) % 1450);
    return std::make_shared<const FreeStyleDrawable>(
        QList<QPointF>{at, at + QPointF(9, 4), at + QPointF(15, 12), at + QPointF(18, 25)}, 6.0,
        QColor::fromHsv((i * 7) % 360, 200, 220));
}

QByteArray crc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    const quint32 be = qToBigEndian(crc ^ 0xFFFFFFFFu);
    return QByteArray(reinterpret_cast<const char *>(&be), 4);
}

QByteArray pngChunk(const char *type, const QByteArray &data)
{
    const quint32 size = qToBigEndian(quint32(data.size()));
    const QByteArray typed = QByteArray(type) + data;
    return QByteArray(reinterpret_cast<const char *>(&size), 4) + typed + crc32(typed);
}

// A PNG file of a few hundred bytes whose header claims `size` (8-bit RGBA):
// decoding it would ask for the whole picture before finding its pixels
// missing.
QByteArray pngClaiming(QSize size)
{
    QByteArray header(13, '\0');
    qToBigEndian(quint32(size.width()), header.data());
    qToBigEndian(quint32(size.height()), header.data() + 4);
    header[8] = 8; // bits per channel
    header[9] = 6; // RGBA
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) +
           pngChunk("IDAT", qCompress(QByteArray(4096, '\0')).mid(4)) + pngChunk("IEND", {});
}

// Journal rows written straight into the store's file, as a damaged disk or
// another program may leave them.
void writeJournalRows(const QString &path, qint64 pageId, const DraftJournalStart &start,
                      const QList<QByteArray> &records)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "rows");
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QVERIFY(db.transaction());
        QSqlQuery q(db);
        QVERIFY(q.prepare("INSERT INTO draft_journal (pageId, journalKey, kind, record, pagePicture, "
                          "baseLayer) VALUES (?, 77, ?, ?, ?, ?)"));
        auto row = [&](int kind, const QByteArray &record, const QByteArray &page, const QByteArray &base) {
            q.bindValue(0, pageId);
            q.bindValue(1, kind);
            q.bindValue(2, record);
            q.bindValue(3, page.isEmpty() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(page));
            q.bindValue(4, base.isEmpty() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(base));
            return q.exec();
        };
        QVERIFY(row(0, start.header, start.pagePicture, start.baseLayer));
        for (const QByteArray &record : records)
            QVERIFY(row(1, record, {}, {}));
        QVERIFY(db.commit());
        db.close();
    }
    QSqlDatabase::removeDatabase("rows");
}

// The longest the UI thread went without turning its event loop while it
// runs: a timer of its own, due every few milliseconds, records the largest
// interval between its turns, in the thread's own processor time (what the
// work costs, however busy the machine is) and in wall time (which also
// shows the thread waiting on something).
class LoopGaps {
public:
    LoopGaps()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
            m_longestWall = std::max(m_longestWall, m_since.restart());
            const qint64 cpu = threadCpuNs();
            m_longest = std::max(m_longest, (cpu - m_lastCpu) / 1'000'000);
            m_lastCpu = cpu;
        });
        m_since.start();
        m_lastCpu = threadCpuNs();
        m_timer.start();
    }
    // Processor time of the longest task (wall time where the system does
    // not tell a thread's own time).
    qint64 longestMs() const { return m_cpuKnown ? m_longest : m_longestWall; }
    qint64 longestWallMs() const { return m_longestWall; }

private:
    qint64 threadCpuNs()
    {
#ifdef Q_OS_LINUX
        timespec t{};
        if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) == 0)
            return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
#endif
        m_cpuKnown = false;
        return 0;
    }

    QTimer m_timer;
    QElapsedTimer m_since;
    bool m_cpuKnown = true;
    qint64 m_lastCpu = 0;
    qint64 m_longest = 0;
    qint64 m_longestWall = 0;
};

// Pixels of a widget in a clear colour (no white, grey or black).
int colouredPixels(QWidget *widget)
{
    const QImage shot = widget->grab().toImage();
    int coloured = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            coloured += shot.pixelColor(x, y).hsvSaturation() > 100;
    return coloured;
}

// Counts the paints a widget was sent while `counts` holds.
class PaintCounter : public QObject {
public:
    PaintCounter(QWidget *widget, std::function<bool()> counts) : m_counts(std::move(counts))
    {
        widget->installEventFilter(this);
    }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && m_counts())
            ++paints;
        return false;
    }

private:
    std::function<bool()> m_counts;
};

} // namespace

class TstStartupRecovery : public QObject {
    Q_OBJECT
    enum Hostile {
        HugeHeader20000,
        HugeHeader60000,
        CorruptMiddleRecord,
        ManyRecords,
        DeletedDraft,
        PagePictureBomb,
        ColourLayerBomb,
        FillMaskBomb
    };
    std::unique_ptr<ScreenFrame> m_frame;
    bool m_warm = false;
    // The application's store: the coloring screens' journals go there.
    DraftImageProvider &store() { return DraftImageProvider::db(); }

    Router *router() { return m_frame->router(); }

    void makeFrame()
    {
        m_frame = std::make_unique<ScreenFrame>();
        m_frame->resize(700, 600);
        router()->addRoute({"/home", [] { return new QLabel("home"); }, nullptr});
        m_frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
        router()->toNamed("/home");
    }

private slots:
    void initTestCase() { TranslationService::instance().setKeys(AppTranslation().keys()); }

    void init()
    {
        TranslationService::instance().setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        for (const DraftJournal &j : await(store().getJournals()))
            store().clearJournal(j.pageId).waitForFinished();
        makeFrame();
    }

    void cleanup() { m_frame.reset(); }

    void restoreOpensTheDrawing_data()
    {
        QTest::addColumn<bool>("layered");
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<bool>("byEnter");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("restore");
        QTest::newRow("catalog page, English, Enter")
            << false << QLocale(QLocale::English, QLocale::UnitedStates) << true << "Restore your drawing?"
            << "Restore";
        QTest::newRow("reopened draft, Vietnamese, a click")
            << true << QLocale(QLocale::Vietnamese, QLocale::Vietnam) << false
            << QString::fromUtf8("Khôi phục bản vẽ?") << QString::fromUtf8("Khôi phục");
    }
    void restoreOpensTheDrawing()
    {
        QFETCH(bool, layered);
        QFETCH(QLocale, locale);
        QFETCH(bool, byEnter);
        QFETCH(QString, title);
        QFETCH(QString, restore);
        TranslationService::instance().setLocale(locale);

        // A coloring screen draws two bands, then the process dies. A
        // reopened draft brings a colour layer: green on its top left.
        QImage colour(400, 400, QImage::Format_ARGB32);
        colour.fill(Qt::transparent);
        QPainter(&colour).fillRect(0, 0, 200, 200, Qt::green);
        PaintWidget *first;
        if (layered) {
            DraftOpening opening;
            opening.id = 42;
            DraftImageLayers layers;
            layers.colourLayer = pngOf(colour);
            layers.pagePicture = pagePicture();
            opening.layers = layers;
            first = new PaintWidget(opening);
        } else {
            auto *page = new QLabel;
            page->setPixmap(QPixmap::fromImage(decoded(pagePicture())));
            page->setScaledContents(true);
            first = new PaintWidget(page, 42);
        }
        router()->to<PaintWidget>([first] { return first; });
        first->applyBackground(QImage(300, 300, QImage::Format_RGB32));
        QTRY_VERIFY(first->isContentReady());
        const QSizeF document = first->painterView()->documentSize();
        QCOMPARE(document, layered ? QSizeF(400, 400) : QSizeF(2048, 2048));
        first->controller()->addDrawables({band(document, 0.3, Qt::red)});
        first->controller()->addDrawables({band(document, 0.7, QColor(0, 0, 255))});
        QTRY_COMPARE(journalled(store(), 42), 2);
        m_frame.reset();
        makeFrame();

        StartupRecovery recovery;
        QSignalSpy shown(&recovery, &StartupRecovery::dialogShown);
        QSignalSpy finished(&recovery, &StartupRecovery::finished);
        recovery.check();
        QTRY_COMPARE(shown.count(), 1);
        QCOMPARE(shown.at(0).at(0).toLongLong(), 42);
        auto *dialog = qobject_cast<RecoveryDialog *>(recovery.dialog());
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isVisible());
        QVERIFY(router()->isDialogOpen());
        QCOMPARE(dialog->findChildren<QLabel *>().first()->text(), title);
        QCOMPARE(dialog->restoreButton()->text(), restore);
        QVERIFY(dialog->restoreButton()->hasFocus());
        auto *preview = dialog->findChild<QLabel *>("pagePreview");
        QVERIFY(preview && preview->pixmap().width() == 160);
        // The preview shows what there is to restore, as the screen showed
        // it: the bands and the draft's colour beneath the page's frame.
        const QImage small = preview->pixmap().toImage();
        auto previewAt = [&](qreal x, qreal y) {
            return small.pixelColor(int(x * small.width()), int(y * small.height()));
        };
        auto near = [](const QColor &a, const QColor &b) {
            return qAbs(a.red() - b.red()) < 48 && qAbs(a.green() - b.green()) < 48 &&
                   qAbs(a.blue() - b.blue()) < 48;
        };
        QVERIFY(near(previewAt(0.5, 0.3), Qt::red));
        QVERIFY(near(previewAt(0.5, 0.7), QColor(0, 0, 255)));
        QVERIFY(near(previewAt(0.75, 0.4), Qt::white));
        QVERIFY(near(previewAt(0.25, 0.2), layered ? QColor(Qt::green) : QColor(Qt::white)));
        QVERIFY(near(previewAt(0.01, 0.5), Qt::black));

        if (byEnter)
            QTest::keyClick(dialog, Qt::Key_Return);
        else
            QTest::mouseClick(dialog->restoreButton(), Qt::LeftButton);
        QCOMPARE(finished.count(), 1);
        auto *screen = qobject_cast<PaintWidget *>(router()->currentPage());
        QVERIFY(screen);
        QVERIFY(!router()->isDialogOpen());
        QCOMPARE(screen->imageId(), 42);
        QTRY_VERIFY(screen->isContentReady());
        QVERIFY(screen->hasChanges());
        QVERIFY(screen->controller()->canUndo()); // stroke by stroke

        // Seen on screen where they were drawn: the bands beneath the page's
        // frame, the draft's colour, the page itself, all offline.
        screen->applyBackground(QImage(300, 300, QImage::Format_RGB32));
        QuilloPainter *painter = screen->painterView();
        QCOMPARE(painter->documentSize(), document);
        QTRY_VERIFY(painter->width() > 250 && painter->isVisible());
        const QImage shot = screen->grab().toImage();
        const qreal dpr = shot.devicePixelRatio();
        auto at = [&](qreal x, qreal y) {
            const QPointF view =
                painter->toViewCoordinates(QPointF(document.width() * x, document.height() * y));
            return shot.pixelColor((QPointF(painter->mapTo(screen, view.toPoint())) * dpr).toPoint());
        };
        QCOMPARE(at(0.5, 0.3), QColor(Qt::red));
        QCOMPARE(at(0.5, 0.7), QColor(0, 0, 255));
        QCOMPARE(at(0.75, 0.4), QColor(Qt::white));
        QCOMPARE(at(0.25, 0.2), layered ? QColor(Qt::green) : QColor(Qt::white));
        QCOMPARE(at(0.01, 0.5), QColor(Qt::black));

        // The screen's own journal takes over: it holds the drawing, and
        // what is drawn next.
        QTRY_COMPARE(journalled(store(), 42), 2);
        QTest::mousePress(painter, Qt::LeftButton, {}, {20, 120});
        QTest::mouseMove(painter, {120, 140});
        QTest::mouseRelease(painter, Qt::LeftButton, {}, {120, 140});
        QTRY_COMPARE(journalled(store(), 42), 3);
        // Leaving by discard clears it.
        screen->requestLeave();
        QTRY_VERIFY(router()->isDialogOpen());
        auto *discard = router()->currentPage()->findChild<QPushButton *>("discard");
        QVERIFY(discard);
        QTest::mouseClick(discard, Qt::LeftButton);
        QTRY_COMPARE(journalled(store(), 42), -1);
    }

    // Discard clears that page's journal and asks about the next; a dialog
    // closed without an answer keeps the rest for the next start.
    void discardClearsAndAsksAboutTheNext()
    {
        leaveJournal(store(), 1, {band(QSizeF(300, 300), 0.5, Qt::green)});
        leaveJournal(store(), 2, {band(QSizeF(300, 300), 0.8, Qt::red)});
        StartupRecovery recovery;
        QSignalSpy shown(&recovery, &StartupRecovery::dialogShown);
        QSignalSpy finished(&recovery, &StartupRecovery::finished);
        recovery.check();
        QTRY_COMPARE(shown.count(), 1);
        QCOMPARE(shown.at(0).at(0).toLongLong(), 2); // the newest first
        QTest::mouseClick(qobject_cast<RecoveryDialog *>(recovery.dialog())->discardButton(), Qt::LeftButton);
        QCOMPARE(shown.count(), 2);
        QCOMPARE(shown.at(1).at(0).toLongLong(), 1);
        QCOMPARE(journalPages(store()), QList<qint64>{1});

        router()->back(); // as a click beside the dialog
        QTRY_COMPARE(finished.count(), 1);
        QVERIFY(!router()->isDialogOpen());
        QCOMPARE(router()->currentRouteName(), QStringLiteral("/home"));
        QCOMPARE(journalPages(store()), QList<qint64>{1});
    }

    // Journals that cannot be read are logged and cleared; one that holds
    // no drawing is cleared quietly; the readable one is still offered.
    void unreadableJournalsAreLoggedAndCleared()
    {
        leaveJournal(store(), 3, {band(QSizeF(300, 300), 0.5, Qt::green)});
        leaveJournal(store(), 4, {band(QSizeF(300, 300), 0.5, Qt::green)});
        leaveJournal(store(), 6, {band(QSizeF(300, 300), 0.5, Qt::green)});
        runSql(DraftImageProvider::defaultPath(),
               {"UPDATE draft_journal SET record = x'01010e' WHERE pageId = 4 AND kind = 1",
                "INSERT INTO draft_journal (pageId, journalKey, kind, record) VALUES (5, 1, 1, x'01')",
                "DELETE FROM draft_journal WHERE pageId = 6 AND kind = 1"});
        QCOMPARE(journalPages(store()).size(), 4);

        LogCapture log;
        StartupRecovery recovery;
        QSignalSpy shown(&recovery, &StartupRecovery::dialogShown);
        recovery.check();
        QTRY_COMPARE(shown.count(), 1);
        QCOMPARE(shown.at(0).at(0).toLongLong(), 3);
        const QStringList errors = log.matching("Error: StartupRecovery StartupRecovery(0x");
        QCOMPARE(errors.size(), 2);
        QVERIFY(errors.filter("check - error: the unsaved drawing of page 4 cannot be read").size() == 1);
        QVERIFY(errors
                    .filter("check - error: the unsaved drawing of page 5 cannot be read (changes without a "
                            "start); its journal is cleared")
                    .size() == 1);
        QTRY_COMPARE(journalPages(store()), QList<qint64>{3});
    }

    // Journals as a damaged disk or a hostile file may hold them, each beside
    // a healthy one (page 1, older). The start never holds back the offer,
    // never asks for memory by what stored sizes claim, and never destroys
    // what is sound: a journal is refused whole (an error line, cleared, the
    // next one offered) for sizes this app never writes, and offered up to
    // its first unreadable record otherwise.
    void hostileJournals_data()
    {
        QTest::addColumn<int>("fixture");
        QTest::addColumn<qint64>("offeredPage");
        QTest::addColumn<int>("offeredDrawables");
        QTest::addColumn<QString>("error");
        QTest::newRow("document header of 20000 x 20000")
            << int(HugeHeader20000) << qint64(1) << 2
            << "page 2 cannot be read (a document of 20000 x 20000, larger than this app ever writes)";
        QTest::newRow("document header of 60000 x 60000")
            << int(HugeHeader60000) << qint64(1) << 2
            << "page 2 cannot be read (a document of 60000 x 60000, larger than this app ever writes)";
        QTest::newRow("corrupt middle record")
            << int(CorruptMiddleRecord) << qint64(2) << 2
            << "the unsaved drawing of page 2 is read up to record 2 of 5 (drawable record: a drawable of "
               "an unknown kind); the rest is left out";
        QTest::newRow("100 000 records") << int(ManyRecords) << qint64(2) << 100'000 << QString();
        QTest::newRow("deleted draft with a journal") << int(DeletedDraft) << qint64(1) << 2 << QString();
        QTest::newRow("page picture claiming 60000 x 60000")
            << int(PagePictureBomb) << qint64(1) << 2
            << "page 2 cannot be read (a page picture of 60000 x 60000, larger than this app ever writes)";
        QTest::newRow("colour layer claiming 20000 x 20000")
            << int(ColourLayerBomb) << qint64(1) << 2
            << "page 2 cannot be read (a colour layer of 20000 x 20000, larger than this app ever writes)";
        QTest::newRow("fill mask larger than the document")
            << int(FillMaskBomb) << qint64(2) << 1
            << "page 2 is read up to record 1 of 3 (drawable record: a picture of no or of an unlikely size)";
    }
    void hostileJournals()
    {
        QFETCH(int, fixture);
        QFETCH(qint64, offeredPage);
        QFETCH(int, offeredDrawables);
        QFETCH(QString, error);
        const QString path = DraftImageProvider::defaultPath();
        const QSize document(2048, 1536);
        auto header = [](QSize size, int base = 0) { return DrawingJournal::encodeHeader({base, size}); };
        auto strokes = [](int from, int count) {
            QList<QByteArray> records;
            records.reserve(count);
            for (int i = from; i < from + count; ++i)
                records << DrawingJournal::encode({i, {smallStroke(i)}});
            return records;
        };
        // A draft that has nothing to do with the journals: it stays.
        store()
            .saveDraft(DraftImage(7, DraftImage::encodePicture(pngOf(decoded(pagePicture()))), {}, "t"), {})
            .waitForFinished();
        writeJournalRows(path, 1, {pagePicture(), {}, header(document)}, strokes(0, 2));

        DraftJournalStart start{pagePicture(), {}, header(document)};
        QList<QByteArray> records = strokes(0, 5);
        switch (Hostile(fixture)) {
        case HugeHeader20000:
            start.header = header({20000, 20000});
            break;
        case HugeHeader60000:
            start.header = header({60000, 60000});
            break;
        case CorruptMiddleRecord:
            records[2] = QByteArray("\x01\x02\x01\x09\x00", 5);
            break;
        case ManyRecords:
            records = strokes(0, 100'000);
            break;
        case DeletedDraft:
            store()
                .saveDraft(DraftImage(2, DraftImage::encodePicture(pngOf(decoded(pagePicture()))), {}, "t"),
                           {})
                .waitForFinished();
            break;
        case PagePictureBomb:
            start.pagePicture = pngClaiming({60000, 60000});
            break;
        case ColourLayerBomb:
            start.header = header(document, 1);
            start.baseLayer = pngClaiming({20000, 20000});
            records = {DrawingJournal::encode({1, {smallStroke(0)}})};
            break;
        case FillMaskBomb: {
            QImage mask(4096, 4096, QImage::Format_Grayscale8);
            mask.fill(255);
            records[1] = DrawingJournal::encode(
                {1, {std::make_shared<const FillDrawable>(RegionFill::fromMask(mask, {}), QColor(Qt::red))}});
            records.resize(3);
            break;
        }
        }
        writeJournalRows(path, 2, start, records);
        if (fixture == DeletedDraft) {
            store().deleteDraftImage(2).waitForFinished();
            QCOMPARE(journalPages(store()), QList<qint64>{1});
        }

        // The first coloring screen of a process loads its fonts and styles
        // (tens of milliseconds, whatever it shows): not measured here.
        if (!m_warm) {
            auto *screen = new PaintWidget(new QLabel, 99);
            router()->to<PaintWidget>([screen] { return screen; });
            QImage white(300, 300, QImage::Format_RGB32);
            white.fill(Qt::white);
            screen->applyBackground(white);
            PaintCounter painted(screen->painterView(), [] { return true; });
            QTRY_VERIFY(painted.paints > 0);
            router()->back();
            m_warm = true;
        }

        // Each case measured alone (where the system allows it).
        ProcessMemory::resetPeak();
        LogCapture log;
        StartupRecovery recovery;
        RecoveredDrawing offered;
        recovery.setOpener([&](const RecoveredDrawing &d) {
            offered = d;
            StartupRecovery::openColoringScreen(d);
        });
        QSignalSpy shown(&recovery, &StartupRecovery::dialogShown);
        QElapsedTimer clock;
        const LoopGaps gaps;
        clock.start();
        recovery.check();
        QVERIFY(shown.wait(120'000));
        const qint64 offerMs = clock.elapsed();
        QCOMPARE(shown.at(0).at(0).toLongLong(), offeredPage);
        auto *dialog = qobject_cast<RecoveryDialog *>(recovery.dialog());
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isVisible());
        clock.restart();
        QTest::mouseClick(dialog->restoreButton(), Qt::LeftButton);
        QCOMPARE(offered.drawableCount, offeredDrawables);
        auto *screen = qobject_cast<PaintWidget *>(router()->currentPage());
        QVERIFY(screen);
        QImage white(300, 300, QImage::Format_RGB32);
        white.fill(Qt::white);
        screen->applyBackground(white); // offline here
        // The screen starts from the journal's (transparent) colour layer;
        // the recovered drawing comes as one history entry, then is painted.
        PainterController *controller = screen->controller();
        PaintCounter painted(screen->painterView(), [&] { return controller->canUndo(); });
        QTRY_VERIFY_WITH_TIMEOUT(painted.paints > 0, 120'000);
        const qint64 restoreMs = clock.elapsed();
        const qint64 longestGap = gaps.longestMs();
        const qint64 peak = ProcessMemory::peakResident();
        qInfo("offered in %lld ms, restored and painted in %lld ms; longest UI-thread task %lld ms "
              "(%lld ms of wall time); peak resident %lld MB",
              offerMs, restoreMs, longestGap, gaps.longestWallMs(), peak >> 20);
        QVERIFY2(longestGap < 100, qPrintable(QString::number(longestGap)));
        // Nor does it wait long on anything (wall time: a busy machine
        // stretches it).
        QVERIFY2(gaps.longestWallMs() < 1000, qPrintable(QString::number(gaps.longestWallMs())));
        QVERIFY2(peak < 400LL << 20, qPrintable(QString::number(peak >> 20)));

        const QStringList errors = log.matching("Error: StartupRecovery StartupRecovery(0x");
        if (error.isEmpty()) {
            QCOMPARE(errors, QStringList());
        } else {
            QCOMPARE(errors.size(), 1);
            QVERIFY2(errors.first().contains(error), qPrintable(errors.first()));
        }
        // Seen on screen; one undo takes the whole drawing away, one redo
        // brings it back. A drawing of very many strokes comes as one
        // picture in place of the colour layer.
        const qsizetype restored =
            offeredDrawables > StartupRecovery::mostDrawablesKept ? 1 : 1 + offeredDrawables;
        QCOMPARE(controller->value().drawableCount(), restored);
        QCOMPARE(controller->performedActions().size(), size_t(1));
        const int colouredBefore = colouredPixels(screen->painterView());
        QVERIFY(colouredBefore > 0);
        screen->undo();
        QCOMPARE(controller->value().drawableCount(), 1);
        QCOMPARE(colouredPixels(screen->painterView()), 0);
        screen->redo();
        QCOMPARE(controller->value().drawableCount(), restored);
        QCOMPARE(colouredPixels(screen->painterView()), colouredBefore);

        // Nothing sound is destroyed: the draft, and the healthy journal
        // (offered again next time when page 2 was restored instead).
        QVERIFY(await(store().getDraftImage(7)).has_value());
        QTRY_COMPARE(journalled(store(), 1), 2);
        if (offeredPage != 2)
            QTRY_VERIFY(!journalPages(store()).contains(2));
    }

    // A journal too long to hold is read a page at a time and painted onto
    // its picture as it is read: the playback holds about the document, not
    // every record and stroke of the journal.
    void longJournalPlaysBackWithinTheDocumentsMemory()
    {
        const QSize document(2048, 1536);
        // Strokes of a pen held still, 1000 points each: 24 MB of records,
        // 240 MB of points if every stroke were held at once.
        constexpr int kStrokes = 12'000;
        {
            QList<QByteArray> records;
            for (int i = 0; i < kStrokes; ++i) {
                const QPointF at(40 + 20 * (i % 90), 40 + 20 * ((i / 90) % 70));
                records << DrawingJournal::encode({i,
                                                   {std::make_shared<const FreeStyleDrawable>(
                                                       QList<QPointF>(1000, at), 9.0, QColor(Qt::blue))}});
            }
            writeJournalRows(DraftImageProvider::defaultPath(), 3,
                             {pagePicture(), {}, DrawingJournal::encodeHeader({0, document})}, records);
        }
        if (!ProcessMemory::resetPeak())
            QSKIP("the peak resident memory of one case cannot be told here");
        const qint64 before = ProcessMemory::resident();
        StartupRecovery recovery;
        RecoveredDrawing offered;
        recovery.setOpener([&](const RecoveredDrawing &d) { offered = d; });
        QSignalSpy shown(&recovery, &StartupRecovery::dialogShown);
        recovery.check();
        QVERIFY(shown.wait(60'000));
        const qint64 grown = ProcessMemory::peakResident() - before;
        qInfo("peak resident grew by %lld MB", grown >> 20);
        QVERIFY2(grown < 80LL << 20, qPrintable(QString::number(grown >> 20)));
        auto *dialog = qobject_cast<RecoveryDialog *>(recovery.dialog());
        QVERIFY(dialog);
        QTest::mouseClick(dialog->restoreButton(), Qt::LeftButton);
        QCOMPARE(offered.drawableCount, kStrokes);
        QVERIFY(offered.drawables.isEmpty());
        QCOMPARE(offered.flattened.size(), document);
        QCOMPARE(offered.flattened.pixelColor(40, 40), QColor(Qt::blue));
        QCOMPARE(offered.flattened.pixelColor(50, 50).alpha(), 0);
    }

    // A drawing restored as one picture keeps what its erase strokes did to
    // the colour layer it started from.
    void flattenedDrawingKeepsItsErasedColour()
    {
        QImage colour(400, 300, QImage::Format_ARGB32);
        colour.fill(Qt::green);
        RecoveredDrawing drawing;
        drawing.documentSize = colour.size();
        drawing.colourLayer = pngOf(colour);
        drawing.drawables = {
            band(QSizeF(400, 300), 0.3, Qt::red),
            std::make_shared<const EraseDrawable>(QList<QPointF>{{-10, 210}, {410, 210}}, 20.0)};
        const QImage flat = StartupRecovery::flatten(drawing);
        QCOMPARE(flat.size(), QSize(400, 300));
        QCOMPARE(flat.pixelColor(200, 90), QColor(Qt::red));
        QCOMPARE(flat.pixelColor(200, 210).alpha(), 0);
        QCOMPARE(flat.pixelColor(200, 150), QColor(Qt::green));
    }

    // A draft file that is no database: logged, and the start goes on.
    void unreadableFileNeverStopsTheStart()
    {
        const QString path = TestSupport::freshDir("garbage") + "/draft-image-db";
        QFile garbage(path);
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        garbage.write(QByteArray(4096, 'x'));
        garbage.close();
        DraftImageProvider broken(path);
        LogCapture log;
        StartupRecovery recovery(nullptr, &broken);
        QSignalSpy finished(&recovery, &StartupRecovery::finished);
        recovery.check();
        QTRY_COMPARE(finished.count(), 1);
        QVERIFY(!recovery.dialog());
        QCOMPARE(log.matching("Error: StartupRecovery StartupRecovery(0x").filter("check - error: ").size(),
                 1);
        QCOMPARE(router()->currentRouteName(), QStringLiteral("/home"));
    }
};

QTEST_MAIN(TstStartupRecovery)
#include "tst_startup_recovery.moc"
