// Printing and "Save as" from the coloring screen: Ctrl+P opens the preview
// of the drawing as colored, which prints to a PDF showing its colour; Save
// as writes PNG and PDF files that read back as the drawing, remembers the
// folder, and says so in a notice, or that it could not be written.
#include "app/helper/shared_preference_helper.h"
#include "app/modules/print/coloring_print.h"
#include "app/modules/print/page_print_dialog.h"
#include "app/modules/widgets/paint/paint_top_bar.h"
#include "app/modules/widgets/paint_widget.h"
#include "framework/notice_service.h"
#include "framework/router.h"
#include "framework/screen_frame.h"
#include "painter/controllers/painter_controller.h"
#include "painter/views/widgets/quillo_painter.h"
#include "support/app_texts.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPdfDocument>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTest>

namespace {
// A page picture: a black frame line on transparent.
QLabel *pagePicture()
{
    // The picture starts out transparent, so only the frame line has any colour and none of it
    // counts as blue in bluePixels().
    QImage page(200, 300, QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::transparent);
    QPainter p(&page);
    p.setPen(QPen(Qt::black, 4));
    p.drawRect(QRect(10, 10, 180, 280));
    // Painting has to end before the image is turned into a pixmap.
    p.end();
    // The label has no parent, so whoever receives it has to take it over.
    auto *label = new QLabel;
    label->setPixmap(QPixmap::fromImage(page));
    label->setScaledContents(true);
    return label;
}

// The pixels close to pure blue in `image`.
int bluePixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            // The comparison adds 0 or 1. The margins allow for smoothing and small colour shifts:
            // (0, 0, 255) counts, while white fails on red and black fails on blue.
            count += qBlue(c) > 180 && qRed(c) < 80 && qGreen(c) < 80;
        }
    return count;
}

// Draws a one-page PDF at a width of 600 pixels, so blue counts do not hang on the paper size. The
// image is null if the file does not load or has any other number of pages, which lets callers
// check both with isNull().
QImage renderPdf(const QString &file)
{
    QPdfDocument pdf;
    if (pdf.load(file) != QPdfDocument::Error::None || pdf.pageCount() != 1)
        return {};
    const QSizeF points = pdf.pagePointSize(0);
    // The height follows the page's proportions: a page of 595 x 842 points becomes 600 x 849
    // pixels.
    return pdf.render(0, QSize(600, qRound(600 * points.height() / points.width())));
}

// A dialog is a window of its own, so it is looked for among the top-level widgets. Hidden
// previews are passed over, and null means none is showing.
QPrintPreviewDialog *shownPreview()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *preview = qobject_cast<QPrintPreviewDialog *>(w); preview && preview->isVisible())
            return preview;
    return nullptr;
}
} // namespace

// Every test row runs on a new frame and screen that already hold one blue stroke, so the tests
// only have to send the drawing out and look for blue in what comes back.
class TestColoringPrint : public QObject {
    Q_OBJECT
    std::unique_ptr<ScreenFrame> m_frame;
    // Taken from the router's current page in init() and cleared in cleanup() once the frame is
    // gone.
    PaintWidget *m_screen = nullptr;

    // A broad blue stroke across the page.
    void drawStroke()
    {
        // Colour and width are set before the press, so the whole stroke is drawn with them.
        m_screen->controller()->setFreeStyleColor(Qt::blue);
        m_screen->setFreeStyleStrokeWidth(40);
        QuilloPainter *view = m_screen->painterView();
        const QPoint from(20, view->height() / 2), to(view->width() - 20, view->height() / 2);
        QTest::mousePress(view, Qt::LeftButton, {}, from);
        // Eight even steps make it a drag rather than a jump. In a view 840 wide, x goes from 20
        // to 120, 220 and so on up to 820, the point of release.
        for (int i = 1; i <= 8; ++i)
            QTest::mouseMove(view, from + (to - from) * i / 8);
        QTest::mouseRelease(view, Qt::LeftButton, {}, to);
    }

private slots:
    void initTestCase()
    {
        // The tests compare menu texts, tool tips and notices word for word, so the language has
        // to be fixed first.
        TestSupport::useAppTextsInEnglish();
        SharedPreference::init();
    }
    void init()
    {
        m_frame = std::make_unique<ScreenFrame>();
        m_frame->resize(800, 700);
        m_frame->show();
        m_frame->router()->addRoute({"/home", [] { return new QLabel("home"); }, nullptr});
        m_frame->router()->toNamed("/home");
        // The drawing page is opened on top of a plain home page, through the router as a page in
        // the frame.
        m_frame->router()->to<PaintWidget>([] { return new PaintWidget(pagePicture(), 42); });
        m_screen = qobject_cast<PaintWidget *>(m_frame->router()->currentPage());
        QVERIFY(m_screen);
        // The window has to be on screen before mouse events are sent to it.
        QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
        QImage background(300, 400, QImage::Format_RGB32);
        background.fill(Qt::white);
        m_screen->applyBackground(background);
        // The stroke waits for the content to be ready, and the count after it proves that the
        // drag became exactly one drawable.
        QTRY_VERIFY(m_screen->isContentReady());
        drawStroke();
        QCOMPARE(m_screen->document().drawables.size(), 1);
    }
    void cleanup()
    {
        // Runs after failed rows too. The preview is closed before the frame goes, so
        // shownPreview() cannot find an old one in the next row.
        if (QPrintPreviewDialog *preview = shownPreview())
            preview->close();
        m_frame.reset();
        m_screen = nullptr;
    }

    void printsTheDrawingAsColored_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("Ctrl+P") << "keys";
        QTest::newRow("top bar menu") << "menu";
        QTest::newRow("top bar button") << "button";
    }
    void printsTheDrawingAsColored()
    {
        QFETCH(QString, way);
        auto *bar = m_screen->findChild<PaintTopBar *>();
        QVERIFY(bar);
        if (way == QLatin1String("keys")) {
            m_screen->setFocus();
            QTest::keyClick(m_screen, Qt::Key_P, Qt::ControlModifier);
        } else if (way == QLatin1String("menu")) {
            // In a Qt menu the tab sets the shortcut apart from the label.
            QCOMPARE(bar->printAction()->text(), QStringLiteral("Print\tCtrl+P"));
            bar->printAction()->trigger();
        } else {
            QVERIFY(bar->printButton()->isVisible());
            QCOMPARE(bar->printButton()->toolTip(), QStringLiteral("Print (Ctrl+P)"));
            QTest::mouseClick(bar->printButton(), Qt::LeftButton);
        }
        // There is no wait here, so each of the three ways has to show the preview and return; a
        // dialog that ran its own event loop would hold the test up before this line.
        QPrintPreviewDialog *preview = shownPreview();
        QVERIFY(preview);
        auto *choice = preview->findChild<QComboBox *>(QStringLiteral("printContent"));
        QVERIFY(choice);
        QCOMPARE(choice->currentText(), QStringLiteral("As colored"));
        auto *print = m_screen->findChild<PagePrintDialog *>();
        QVERIFY(print);
        QCOMPARE(print->dialog(), preview);

        // What the dialog's print button does once the printer is chosen.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("printed.pdf"));
        // Sending the output to a PDF file keeps the test independent of any installed printer.
        print->printer()->setOutputFormat(QPrinter::PdfFormat);
        print->printer()->setOutputFileName(file);
        QSignalSpy finished(print, &PagePrintDialog::finished);
        preview->findChild<QPrintPreviewWidget *>()->print();
        // wait() only notices signals that arrive after it starts, so the job has to finish after
        // print() has returned.
        QVERIFY(finished.wait(60000));
        QCOMPARE(finished.first().first().value<PagePrintJob::Outcome>(), PagePrintJob::Outcome::Printed);
        const QImage sheet = renderPdf(file);
        QVERIFY(!sheet.isNull());
        // The threshold shows that the stroke's colour reached the sheet, not its exact shape: 500
        // pixels is about a thousandth of a 600 x 849 image.
        QVERIFY2(bluePixels(sheet) > 500, qPrintable(QString::number(bluePixels(sheet))));
    }

    void saveAsWritesTheDrawing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("png") << QStringLiteral("drawing.png");
        QTest::newRow("pdf") << QStringLiteral("drawing.pdf");
    }
    void saveAsWritesTheDrawing()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        const QString file = dir.filePath(name);
        // The spy is set up before saving starts, so a notice cannot slip past. Polling its count
        // works whether the notice comes during the call or later.
        QSignalSpy shown(m_frame->notices(), &NoticeService::noticeShown);
        auto future = m_screen->printing()->saveTo(file);
        QTRY_COMPARE_WITH_TIMEOUT(shown.count(), 1, 60000);
        QCOMPARE(shown.at(0).at(0).toString(), QStringLiteral("Saved ") + QDir::toNativeSeparators(file));
        QVERIFY(future.result().written);
        // The folder is remembered, not the file path.
        QCOMPARE(SharedPreference::value(ColoringPrint::folderKey).toString(), dir.path());

        const QImage written =
            name.endsWith(QLatin1String(".pdf")) ? renderPdf(file) : QImageReader(file).read();
        QVERIFY(!written.isNull());
        // A PNG has to keep the document's own pixel size. The PDF's image is sized by
        // renderPdf(), so its size would say nothing.
        if (!name.endsWith(QLatin1String(".pdf")))
            QCOMPARE(written.size(), m_screen->document().size);
        QVERIFY2(bluePixels(written) > 500, qPrintable(QString::number(bluePixels(written))));
    }

    void saveAsWhereItCannotWriteSaysSo_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("missing folder") << QStringLiteral("gone/drawing.png");
        QTest::newRow("folder is a file") << QStringLiteral("plain.txt/drawing.pdf");
    }
    void saveAsWhereItCannotWriteSaysSo()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        // This file is needed in both rows: one uses it as if it were a folder, and the listing at
        // the end expects it to be the only entry.
        QFile plain(dir.filePath(QStringLiteral("plain.txt")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        // A known value is stored first, so that a save which wrongly changed the folder would
        // show, whatever earlier rows left there.
        SharedPreference::setValue(ColoringPrint::folderKey, QStringLiteral("/kept"));
        const QString file = dir.filePath(name);
        QSignalSpy shown(m_frame->notices(), &NoticeService::noticeShown);
        m_screen->printing()->saveTo(file);
        QTRY_COMPARE_WITH_TIMEOUT(shown.count(), 1, 60000);
        QCOMPARE(shown.at(0).at(0).toString(),
                 QStringLiteral("Could not save ") + QDir::toNativeSeparators(file));
        QVERIFY(!QFileInfo::exists(file));
        // The full listing also catches a half-written temporary file or a "gone" folder created
        // along the way.
        QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList{QStringLiteral("plain.txt")});
        // A folder that could not be written to is not offered next time.
        QCOMPARE(SharedPreference::value(ColoringPrint::folderKey).toString(), QStringLiteral("/kept"));
    }
};

// The main function made here sets up the QApplication that widgets need. The .moc file is
// included because the class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestColoringPrint)
#include "tst_coloring_print.moc"
