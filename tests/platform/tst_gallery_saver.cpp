// The gallery saver and the widget capture.
#include "platform/gallery_saver.h"
#include "platform/widget_capture.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <QWidget>

namespace {
// Different colours give different bytes, which lets a test tell by content which picture a file
// holds.
QByteArray png(QColor colour)
{
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(colour);
    return TestSupport::pngOf(image);
}

// Blocks without running this thread's event loop, so it suits futures that finish elsewhere; one
// that waited for an event on this thread would hang here.
QVariantMap await(QFuture<QVariantMap> f)
{
    f.waitForFinished();
    return f.result();
}

// A file that cannot be opened reads as empty, which then fails the comparison with a real PNG.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Paints a red square in its top-left quarter, nothing elsewhere.
class QuarterWidget : public QWidget {
public:
    using QWidget::QWidget;
    // Stays null until the first paint, so comparing it with the current thread also proves that a
    // paint took place.
    QThread *paintedOn = nullptr;

protected:
    void paintEvent(QPaintEvent *) override
    {
        paintedOn = QThread::currentThread();
        // The temporary painter ends with this statement, so painting is finished before the event
        // handler returns.
        QPainter(this).fillRect(0, 0, width() / 2, height() / 2, Qt::red);
    }
};
} // namespace

class TstGallerySaver : public QObject {
    Q_OBJECT
private slots:
    void defaultPlaceAndName()
    {
        QVERIFY(GallerySaver().directory().endsWith("/Kelvory"));
        QVERIFY(GallerySaver::defaultDirectory().startsWith(
            QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)));
        // The anchors demand exactly 16 digits after the prefix and nothing else.
        QVERIFY(QRegularExpression("^IMG_\\d{16}$").match(GallerySaver::timestampName()).hasMatch());
    }

    void savesWithoutEverOverwriting()
    {
        // The two inner folders are not made here, so the first save has to create the whole path.
        const QString dir = TestSupport::freshDir("gallery") + "/Pictures/Kelvory";
        GallerySaver saver(dir);
        const QByteArray first = png(Qt::red), second = png(Qt::blue), third = png(Qt::green);
        // The same name is saved three times, each save finished before the next starts, so the
        // suffixes are predictable: IMG_1, IMG_1_1, IMG_1_2.
        const QVariantMap a = await(saver.saveImage(first, 80, "IMG_1"));
        QCOMPARE(a.value("isSuccess").toBool(), true);
        QCOMPARE(a.value("filePath").toString(), dir + "/IMG_1.png");
        const QVariantMap b = await(saver.saveImage(second, 80, "IMG_1"));
        QCOMPARE(b.value("isSuccess").toBool(), true);
        QCOMPARE(b.value("filePath").toString(), dir + "/IMG_1_1.png");
        await(saver.saveImage(third, 80, "IMG_1"));
        // Read back only after the third save, to show that no later save touched an earlier file.
        // The bytes equal the input, so the PNG is stored as handed over and not encoded again.
        QCOMPARE(readFile(dir + "/IMG_1.png"), first);
        QCOMPARE(readFile(dir + "/IMG_1_1.png"), second);
        QCOMPARE(readFile(dir + "/IMG_1_2.png"), third);
        // A name cannot lead out of the folder.
        const QVariantMap c = await(saver.saveImage(first, 80, "../escape"));
        QVERIFY(c.value("filePath").toString().startsWith(dir + "/"));
    }

    void failedWriteAnswersFalse_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("blockFolder");
        // The picture is valid in this row, so the failure can only come from the folder; the
        // other rows have a usable path and bad bytes.
        QTest::newRow("folder cannot be made") << png(Qt::red) << true;
        QTest::newRow("not a PNG") << QByteArray("hello") << false;
        QTest::newRow("no bytes") << QByteArray() << false;
    }
    void failedWriteAnswersFalse()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, blockFolder);
        const QString root = TestSupport::freshDir("gallery-fail");
        if (blockFolder) {
            // A file where the folder should be.
            QFile f(root + "/Kelvory");
            // The file is closed at the end of this block and keeps its name, so no folder of that
            // name can be made.
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        const QVariantMap r = await(GallerySaver(root + "/Kelvory").saveImage(bytes, 80, "IMG_2"));
        // The type is checked because a missing key would also read as false in the next line.
        QCOMPARE(r.value("isSuccess").typeId(), QMetaType::Bool);
        QCOMPARE(r.value("isSuccess").toBool(), false);
        QVERIFY(!r.value("errorMessage").toString().isEmpty());
        QVERIFY(!QFile::exists(root + "/Kelvory/IMG_2.png"));
    }

    // The widget is 60 x 40, so ratio 2 gives 120 x 80 pixels. The red quarter covers the first 60
    // x 40 of them: (10, 10) lies inside it and (100, 70) outside.
    void captureRendersTheSubtreeAtTheRatio()
    {
        QWidget window;
        window.resize(200, 200);
        auto *target = new QuarterWidget(&window);
        target->setGeometry(10, 10, 60, 40);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QFuture<QByteArray> f = WidgetCapture::capture(target, 2.0);
        // The wait keeps events running. The widget is painted on this very thread, as checked
        // below, so blocking here could stall the capture.
        QTRY_VERIFY(f.isFinished());
        QImage image;
        QVERIFY(image.loadFromData(f.result(), "PNG"));
        QCOMPARE(image.size(), QSize(120, 80));
        QCOMPARE(image.pixelColor(10, 10), QColor(Qt::red));
        QCOMPARE(image.pixelColor(100, 70).alpha(), 0); // unpainted stays transparent
        QCOMPARE(target->paintedOn, QThread::currentThread());

        // Hidden behind another page: still captured.
        target->hide();
        f = WidgetCapture::capture(target, 1.0);
        QTRY_VERIFY(f.isFinished());
        QVERIFY(image.loadFromData(f.result(), "PNG"));
        QCOMPARE(image.size(), QSize(60, 40));
    }

    void captureOfNothingIsEmpty()
    {
        // With no widget the future is finished on return, before any event has run.
        QFuture<QByteArray> none = WidgetCapture::capture(nullptr, 1.0);
        QVERIFY(none.isFinished());
        QVERIFY(none.result().isEmpty());

        auto *gone = new QWidget;
        gone->resize(10, 10);
        QFuture<QByteArray> f = WidgetCapture::capture(gone, 1.0);
        // The capture is still pending and must notice that its widget is gone: the future still
        // finishes, with no bytes.
        delete gone; // before the capture's wait is over
        QTRY_VERIFY(f.isFinished());
        QVERIFY(f.result().isEmpty());

        // A widget without area has no pixels to encode; the answer is empty bytes, as for a
        // missing widget.
        QWidget empty;
        empty.resize(0, 0);
        f = WidgetCapture::capture(&empty, 1.0);
        QTRY_VERIFY(f.isFinished());
        QVERIFY(f.result().isEmpty());
    }
};

// Widgets need a QApplication, which this macro sets up when Qt Widgets is in use.
QTEST_MAIN(TstGallerySaver)
#include "tst_gallery_saver.moc"
