// The recovery journal of a coloring screen: its rows in the draft store,
// what a RecoveryJournal records of a real painter view (settled changes
// only, undo and redo, save, discard, an empty drawing), and a drawing
// process killed at random moments.
#include "app/data/models/draft_image.h"
#include "app/modules/recovery/recovery_journal.h"
#include "app/modules/recovery/startup_recovery.h"
#include "app/providers/draft_image_provider.h"
#include "config/translation/app_translation.h"
#include "framework/notice_service.h"
#include "framework/translation_service.h"
#include "painter/controllers/drawables/path/free_style_drawable.h"
#include "painter/controllers/painter_controller.h"
#include "painter/journal/drawable_codec.h"
#include "painter/journal/drawing_journal.h"
#include "painter/views/widgets/quillo_painter.h"
#include "support/test_support.h"

#include <QCryptographicHash>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <numeric>

namespace {

using TestSupport::await;

QByteArray pagePicture()
{
    QImage page(600, 600, QImage::Format_ARGB32);
    page.fill(Qt::transparent);
    QPainter p(&page);
    p.setPen(QPen(Qt::black, 3));
    for (int i = 0; i < 12; ++i)
        p.drawEllipse(QPoint(300, 300), 20 + i * 22, 10 + i * 20);
    p.end();
    return TestSupport::pngOf(page);
}

// The drawing's leaves written down, as one text: equal texts, equal
// drawings.
QByteArray fingerprint(const DrawableList &leaves)
{
    QByteArray all;
    for (const DrawablePtr &d : leaves)
        DrawableCodec::write(*d, all);
    return QCryptographicHash::hash(all, QCryptographicHash::Sha1).toHex();
}

// The page's journal played back; nullopt without one.
std::optional<DrawableList> playback(DraftImageProvider &store, qint64 pageId)
{
    for (const DraftJournal &j : await(store.getJournals()))
        if (j.pageId == pageId)
            return StartupRecovery::replay(j).drawables;
    return std::nullopt;
}

QStringList rows(const QString &path, const QString &sql)
{
    QStringList out;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "raw");
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            if (!q.exec(sql))
                out << "<error>";
            while (q.next()) {
                QStringList values;
                for (int i = 0; q.value(i).isValid(); ++i)
                    values << (q.isNull(i) ? QStringLiteral("NULL") : q.value(i).toString());
                out << values.join('|');
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("raw");
    return out;
}

// A painter view with its controller and journal, driven by the mouse.
struct Screen {
    DraftImageProvider &store;
    qint64 pageId;
    PainterController controller{PainterControllerValue(PainterSettings::create(), {})};
    QuilloPainter view{&controller};
    RecoveryJournal journal;

    Screen(DraftImageProvider &s, qint64 id, const QByteArray &picture = pagePicture())
        : store(s), pageId(id), journal(&controller, id, nullptr, &s)
    {
        journal.setPagePicture(picture);
        view.resize(300, 300);
        view.show();
        journal.watchInput(&view);
    }
    void press(QPoint p) { QTest::mousePress(&view, Qt::LeftButton, {}, p); }
    void move(QPoint p) { QTest::mouseMove(&view, p); }
    void release(QPoint p) { QTest::mouseRelease(&view, Qt::LeftButton, {}, p); }
    void drag(const QList<QPoint> &points)
    {
        press(points.first());
        for (qsizetype i = 1; i < points.size(); ++i)
            move(points.at(i));
        release(points.last());
    }
    DrawableList leaves() const { return DrawingJournal::leaves(controller.drawables()); }
    // Waits until what is settled now is in the store.
    bool settled(int timeoutMs = 2000)
    {
        // The write's answer comes back on this thread: wait by spinning.
        return QTest::qWaitFor([&] { return !journal.hasPendingChange() && journal.written().isFinished(); },
                               timeoutMs);
    }
    std::optional<DrawableList> stored() { return playback(store, pageId); }
    bool storedIsDrawing()
    {
        const std::optional<DrawableList> back = stored();
        return back && fingerprint(*back) == fingerprint(leaves());
    }
};

// One step of the killed child's drawing, the same for every run: strokes
// of several colours and widths, an erase, an undo and a redo.
void childStep(Screen &s, int n)
{
    QRandomGenerator random(quint32(n) * 7919u + 1);
    const int kind = n % 9;
    if (kind == 7) {
        s.controller.undo();
        return;
    }
    if (kind == 8) {
        s.controller.redo();
        return;
    }
    s.controller.setFreeStyleMode(kind == 4 ? FreeStyleMode::erase : FreeStyleMode::draw);
    s.controller.setFreeStyleColor(QColor::fromHsv((n * 47) % 360, 200, 220, 120 + (n % 3) * 60));
    s.controller.setFreeStyleStrokeWidth(2 + (n % 10) * 4);
    QPoint p(20 + random.bounded(260), 20 + random.bounded(260));
    s.press(p);
    for (int i = 0; i < 12; ++i) {
        p += QPoint(random.bounded(-20, 21), random.bounded(-20, 21));
        s.move(p);
        QTest::qWait(4); // a hand takes its time
    }
    s.release(p);
}

// Child mode: draws until killed, telling after each step what the drawing
// is then.
[[noreturn]] void runChild(const QString &path, qint64 pageId)
{
    DraftImageProvider store(path);
    {
        Screen s(store, pageId);
        (void)QTest::qWaitForWindowExposed(&s.view);
        std::printf("ready %s\n", fingerprint(s.leaves()).constData());
        std::fflush(stdout);
        for (int n = 0;; ++n) {
            childStep(s, n);
            std::printf("done %d %s\n", n + 1, fingerprint(s.leaves()).constData());
            std::fflush(stdout);
            // A hand lifts and moves on: strokes come no closer than this,
            // nor closer than the journal's writes on a busy machine (the
            // promise is about the last stroke, not about the disk's pace).
            QTest::qWait(100 + QRandomGenerator::global()->bounded(100));
            (void)s.settled(60'000);
        }
    }
}

} // namespace

class TstRecoveryJournal : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        const QByteArray child = qgetenv("KELVORY_JOURNAL_CHILD");
        if (!child.isEmpty())
            runChild(QString::fromLocal8Bit(child), qgetenv("KELVORY_JOURNAL_PAGE").toLongLong());
    }

    void journalRowsInTheStore()
    {
        const QString path = TestSupport::freshDir("rows") + "/draft-image-db";
        DraftImageProvider store(path);
        auto record = [](const char *text) { return [text] { return QByteArray(text); }; };
        auto start = [] { return DraftJournalStart{QByteArray("page"), QByteArray(), QByteArray("head")}; };
        QVERIFY(await(store.appendJournal(1, 11, record("a"), start)));
        QVERIFY(await(store.appendJournal(1, 11, record("b"))));
        QVERIFY(!await(store.appendJournal(1, 99, record("stray")))); // not this page's journal
        QVERIFY(!await(store.appendJournal(2, 11, record("stray")))); // no journal at all
        QVERIFY(await(store.appendJournal(2, 22, record("x"), start)));
        QList<DraftJournal> journals = await(store.getJournals());
        QCOMPARE(journals.size(), 2);
        QCOMPARE(journals[0].pageId, 2); // the newest first
        QCOMPARE(journals[1].pageId, 1);
        QCOMPARE(journals[1].key, 11u);
        QCOMPARE(journals[1].start.pagePicture, QByteArray("page"));
        QCOMPARE(journals[1].start.header, QByteArray("head"));
        QCOMPARE(journals[1].records, (QList<QByteArray>{"a", "b"}));
        QCOMPARE(journals[1].recordCount, 2);
        QVERIFY(journals[1].isWhole());
        // Heads alone: the same journals, their records counted, not read;
        // the records then a page at a time, this journal's only.
        for (const char *more : {"cc", "ddd", "e"})
            QVERIFY(await(store.appendJournal(1, 11, record(more))));
        const QList<DraftJournal> heads = await(store.getJournalHeads());
        QCOMPARE(heads.size(), 2);
        QCOMPARE(heads[0].pageId, 1); // written last now
        QCOMPARE(heads[0].recordCount, 5);
        QVERIFY(heads[0].records.isEmpty());
        QCOMPARE(heads[0].start.header, QByteArray("head"));
        QCOMPARE(heads[0].start.pagePicture, QByteArray("page"));
        QList<QByteArray> paged;
        int pages = 0;
        for (qint64 after = 0;;) {
            const DraftJournalRecords page = await(store.readJournalRecords(1, 11, after, 3));
            QVERIFY(!page.records.isEmpty());
            paged.append(page.records);
            ++pages;
            after = page.lastRow;
            if (page.atEnd)
                break;
        }
        QCOMPARE(paged, (QList<QByteArray>{"a", "b", "cc", "ddd", "e"}));
        QCOMPARE(pages, 3); // a, b, cc | ddd | e: up to the record that reaches 3 bytes
        QVERIFY(await(store.readJournalRecords(1, 99, 0, 1 << 20)).records.isEmpty());

        // A new start replaces the page's journal; a save clears it, and
        // only that page's.
        QVERIFY(await(store.appendJournal(1, 12, record("c"), start)));
        QCOMPARE(await(store.getJournals()).value(0).records, QList<QByteArray>{"c"});
        store.saveDraft(DraftImage(1, DraftImage::encodePicture(QByteArray("png")), {}, "t"), {})
            .waitForFinished();
        journals = await(store.getJournals());
        QCOMPARE(journals.size(), 1);
        QCOMPARE(journals[0].pageId, 2);
        QVERIFY(!await(store.appendJournal(1, 12, record("after the save"))));

        // Rows that make no whole journal are read as such.
        store.shutdown();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "edit");
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(
                q.exec("INSERT INTO draft_journal (pageId, journalKey, kind, record) VALUES (3, 5, 1, 'x')"));
            QVERIFY(q.exec(
                "INSERT INTO draft_journal (pageId, journalKey, kind, record) VALUES (2, 23, 1, 'y')"));
            db.close();
        }
        QSqlDatabase::removeDatabase("edit");
        DraftImageProvider again(path);
        journals = await(again.getJournals());
        QCOMPARE(journals.size(), 2);
        QCOMPARE(journals[0].pageId, 2);
        QCOMPARE(journals[0].defect, QStringLiteral("rows of more than one journal"));
        QCOMPARE(journals[1].defect, QStringLiteral("changes without a start"));
        again.clearJournal(2).waitForFinished();
        again.clearJournal(3).waitForFinished();
        QCOMPARE(await(again.getJournals()).size(), 0);
    }

    // Nothing is written while the pointer is down; the finished stroke is
    // in the store at once after, and so is each undo and redo.
    void recordsSettledChangesOnly()
    {
        DraftImageProvider store(TestSupport::freshDir("settled") + "/draft-image-db");
        Screen s(store, 5);
        QVERIFY(QTest::qWaitForWindowExposed(&s.view));
        QList<qint64> costs;
        connect(&s.journal, &RecoveryJournal::recorded, this, [&] {
            costs.append(s.journal.uiCost().totalNs - std::accumulate(costs.begin(), costs.end(), 0LL));
        });
        s.press({20, 20});
        for (int i = 1; i <= 10; ++i)
            s.move({20 + i * 20, 20 + i * 10});
        QTest::qWait(RecoveryJournal::settleMs * 5); // held still
        QVERIFY(s.journal.strokeInProgress());
        QVERIFY(s.journal.hasPendingChange());
        QVERIFY(!s.stored());
        QCOMPARE(s.journal.uiCost().records, 0);
        QElapsedTimer sinceRelease;
        s.release({220, 120});
        sinceRelease.start();
        QVERIFY(s.settled());
        QVERIFY(s.storedIsDrawing());
        QVERIFY2(sinceRelease.elapsed() < 2000, qPrintable(QString::number(sinceRelease.elapsed())));

        s.controller.setFreeStyleMode(FreeStyleMode::erase);
        s.drag({{10, 100}, {290, 100}});
        s.controller.setFreeStyleMode(FreeStyleMode::draw);
        s.drag({{150, 10}, {150, 290}});
        QVERIFY(s.settled());
        QVERIFY(s.storedIsDrawing());
        const QByteArray threeLeaves = fingerprint(s.leaves());
        s.controller.undo();
        s.controller.undo();
        QVERIFY(s.settled());
        QVERIFY(s.storedIsDrawing());
        s.controller.redo();
        QVERIFY(s.settled());
        QVERIFY(s.storedIsDrawing());
        s.controller.redo();
        QVERIFY(s.settled());
        QCOMPARE(fingerprint(*s.stored()), threeLeaves);
        // One record per settled change, each a small part of the UI thread's
        // time (wall time: a busy machine may take the thread away once).
        const RecoveryJournal::UiCost cost = s.journal.uiCost();
        QCOMPARE(cost.records, 5);
        QCOMPARE(costs.size(), 5);
        std::sort(costs.begin(), costs.end());
        qInfo("UI thread per record: median %.1f us, at most %.1f us", costs[2] / 1e3, cost.maxNs / 1e3);
        QVERIFY(costs[2] < 5'000'000);
    }

    void clearedWhenNothingIsLeftToRecover()
    {
        DraftImageProvider store(TestSupport::freshDir("cleared") + "/draft-image-db");
        Screen s(store, 6);
        s.drag({{10, 10}, {100, 100}});
        QVERIFY(s.settled());
        QVERIFY(s.stored());
        // Everything undone: nothing to offer back.
        s.controller.undo();
        QVERIFY(s.settled());
        QVERIFY(!s.stored());
        s.controller.redo();
        QVERIFY(s.settled());
        QVERIFY(s.storedIsDrawing());
        // Discarded: cleared, and what follows is not recorded.
        s.journal.discard();
        QTRY_VERIFY(s.journal.written().isFinished());
        QVERIFY(!s.stored());
        s.drag({{50, 10}, {50, 100}});
        QTest::qWait(RecoveryJournal::settleMs * 3);
        store.database().waitForFinished();
        QVERIFY(!s.stored());
    }

    // A save clears the page's journal with the draft's own write; drawing
    // on starts it again with the whole drawing, what was saved included.
    void drawingOnAfterASave()
    {
        const QString path = TestSupport::freshDir("save") + "/draft-image-db";
        DraftImageProvider store(path);
        Screen s(store, 8);
        s.drag({{10, 10}, {100, 100}});
        s.drag({{10, 100}, {100, 10}});
        QVERIFY(s.settled());
        store.saveDraft(DraftImage(8, DraftImage::encodePicture(QByteArray("png")), {}, "t"), {})
            .waitForFinished();
        QVERIFY(!s.stored());
        s.drag({{200, 200}, {250, 280}});
        QVERIFY(s.settled());
        QTRY_VERIFY(s.storedIsDrawing()); // the refused record comes back whole
        QCOMPARE(s.stored()->size(), 3);
        QCOMPARE(rows(path, "SELECT count(*) FROM draft_journal WHERE kind = 0"), QStringList{"1"});
    }

    // While the store refuses writes (here the file held locked by another
    // connection, as a full disk refuses them) the user is told once that the
    // drawing is not protected; once writes get through again the next
    // change writes the whole drawing, strokes of the failed writes included.
    void failingWritesAreToldOnceAndCaughtUp()
    {
        TranslationService::instance().setKeys(AppTranslation().keys());
        TranslationService::instance().setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        QWidget window;
        window.resize(500, 400);
        NoticeService notices(&window);
        window.show();
        QSignalSpy told(&notices, &NoticeService::noticeShown);
        QSignalSpy gone(&notices, &NoticeService::noticeRemoved);

        const QString path = TestSupport::freshDir("locked") + "/draft-image-db";
        DraftImageProvider store(path);
        Screen s(store, 12);
        s.drag({{20, 20}, {120, 60}});
        QVERIFY(s.settled());
        QVERIFY(s.storedIsDrawing());
        {
            QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "locker");
            other.setDatabaseName(path);
            QVERIFY(other.open());
            QSqlQuery lock(other);
            QVERIFY(lock.exec("BEGIN EXCLUSIVE"));
            // Two records, each handed to the store on its own.
            s.drag({{20, 200}, {200, 220}});
            QTRY_VERIFY(!s.journal.hasPendingChange());
            s.drag({{150, 30}, {160, 250}});
            QTRY_VERIFY(!s.journal.hasPendingChange());
            // Each write gives up once the store's wait for the lock is over.
            QTRY_VERIFY_WITH_TIMEOUT(s.journal.written().isFinished(), 60'000);
            QVERIFY(lock.exec("ROLLBACK"));
            other.close();
        }
        QSqlDatabase::removeDatabase("locker");
        QCOMPARE(told.count(), 1);
        QCOMPARE(told.at(0).at(0).toString(), AppTranslation().keys()["en_US"]["recoveryUnprotected"]);
        QVERIFY(gone.count() == 1 || gone.wait(10'000));
        QVERIFY(!notices.isShowing()); // no second notice waiting

        s.drag({{250, 20}, {260, 280}});
        QVERIFY(s.settled());
        QCOMPARE(s.stored().value_or(DrawableList()).size(), 4);
        QVERIFY(s.storedIsDrawing());
        QCOMPARE(told.count(), 1);
    }

    // What a screen drew since its last record is written when its view
    // goes (the window closing ends the process), the page picture first.
    void writtenWhenTheViewGoes()
    {
        DraftImageProvider store(TestSupport::freshDir("goes") + "/draft-image-db");
        const QByteArray picture = pagePicture();
        auto s = std::make_unique<Screen>(store, 9, picture);
        // A change the journal has not recorded yet (no pointer involved).
        s->controller.addDrawables({std::make_shared<const FreeStyleDrawable>(
            QList<QPointF>{{5, 5}, {80, 40}}, 6.0, QColor(Qt::red))});
        const QByteArray expected = fingerprint(s->leaves());
        QVERIFY(s->journal.hasPendingChange());
        s->view.hide();
        QVERIFY(!s->journal.hasPendingChange());
        s.reset();
        const QList<DraftJournal> journals = await(store.getJournals());
        QCOMPARE(journals.size(), 1);
        QCOMPARE(journals[0].start.pagePicture, picture);
        QCOMPARE(fingerprint(StartupRecovery::replay(journals[0]).drawables), expected);
    }

    // A process that draws is killed at random moments: the journal it
    // leaves always plays back to its drawing after its last finished step
    // or the one before, and the file stays whole.
    void killedAtRandomMomentsLosesAtMostTheLastStroke()
    {
        const QString path = TestSupport::freshDir("kill") + "/draft-image-db";
        QElapsedTimer total;
        total.start();
        int rounds = 0, lastStep = 0, midWrite = 0;
        for (; rounds < 24 && total.elapsed() < 40'000; ++rounds) {
            const qint64 pageId = 100 + rounds;
            QProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("KELVORY_JOURNAL_CHILD", path);
            env.insert("KELVORY_JOURNAL_PAGE", QString::number(pageId));
            child.setProcessEnvironment(env);
            child.start(QCoreApplication::applicationFilePath(), {});
            QVERIFY(child.waitForStarted());
            // Killed at a random moment once it draws, however long its start took.
            QByteArray output;
            QVERIFY2(TestSupport::waitForLine(child, "ready", output), output.constData());
            QThread::msleep(50 + QRandomGenerator::global()->bounded(1200));
            child.kill();
            QVERIFY(child.waitForFinished());
            output += child.readAllStandardOutput();
            if (QFile::exists(path + "-journal"))
                ++midWrite;
            // The drawing after each finished step, as the child told it.
            QList<QByteArray> states;
            for (const QByteArray &line : output.split('\n')) {
                const QList<QByteArray> words = line.split(' ');
                if (words.size() >= 2 && (words[0] == "ready" || words[0] == "done"))
                    states.append(words.last());
            }
            QVERIFY(!states.isEmpty());
            lastStep = std::max(lastStep, int(states.size()) - 1);

            QCOMPARE(rows(path, "PRAGMA integrity_check"), QStringList{"ok"});
            DraftImageProvider store(path);
            const std::optional<DrawableList> back = playback(store, pageId);
            const QByteArray restored = fingerprint(back.value_or(DrawableList()));
            const bool whole = restored == states.last();
            const bool lastLost = states.size() >= 2 && restored == states.at(states.size() - 2);
            QVERIFY2(whole || lastLost,
                     qPrintable(QStringLiteral("round %1: after %2 steps the journal holds "
                                               "neither the last state nor the one before")
                                    .arg(rounds)
                                    .arg(states.size() - 1)));
        }
        qInfo("%d rounds in %lld ms, up to %d steps a round, killed while a write was open %d times", rounds,
              total.elapsed(), lastStep, midWrite);
    }
};

QTEST_MAIN(TstRecoveryJournal)
#include "tst_recovery_journal.moc"
