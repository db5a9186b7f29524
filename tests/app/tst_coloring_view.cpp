// The page in the coloring screen's window, by its pixels: zoomed, it pans
// over the whole view (not the fitted column); at the fit, none of it lies
// under the stroke panel; the zoom controls act and show the zoom.
#include "app/modules/widgets/paint/zoom_controls.h"
#include "app/modules/widgets/paint_widget.h"
#include "framework/screen_frame.h"
#include "painter/views/widgets/quillo_painter.h"

#include "support/app_texts.h"
#include "support/coloring_screen.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>

namespace {
constexpr QRgb kScreenBackground = 0xFFFAFAFA;

bool isBackground(QRgb pixel)
{
    return qAbs(qRed(pixel) - 0xFA) <= 2 && qAbs(qGreen(pixel) - 0xFA) <= 2 && qAbs(qBlue(pixel) - 0xFA) <= 2;
}
} // namespace

class TestColoringView : public QObject {
    Q_OBJECT
private:
    // The painting region as shown (the stroke panel is not part of it).
    static QImage region(PaintWidget *screen)
    {
        return screen->renderCaptureBoundary()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    static QString level(PaintWidget *screen) { return screen->zoomControls()->levelLabel()->text(); }

private slots:
    void initTestCase() { TestSupport::useAppTextsInEnglish(); }

    // A portrait page in a wide window: at the fit, grey stands beside it;
    // at 300 % it covers the view's whole width, panned to either edge too.
    void zoomedPageCoversTheWholeWidth()
    {
        ColoringScreen fixture(QSize(1400, 900));
        QVERIFY(fixture.isReady());
        PaintWidget *screen = fixture.screen();
        QuilloPainter *page = fixture.page();
        auto coveredColumns = [&] {
            const QImage shown = region(screen);
            const int y = shown.height() / 3;
            int covered = 0;
            for (int x = 0; x < shown.width(); ++x)
                covered += !isBackground(shown.pixel(x, y));
            return std::pair{covered, shown.width()};
        };
        const auto [atFit, width] = coveredColumns();
        QVERIFY2(atFit < width / 2, qPrintable(QString::number(atFit)));

        page->zoomBy(3.0 / page->shownScale(), QRectF(page->rect()).center());
        QCOMPARE(level(screen), QString("300 %"));
        QCOMPARE(coveredColumns().first, width);
        for (qreal towards : {1e6, -1e6}) {
            page->panBy(QPointF(towards, 0));
            QCOMPARE(coveredColumns().first, width);
        }
    }

    // At the fit, nothing of the page lies where the stroke panel stands,
    // and the page's last line (its bottom border) shows above the panel.
    void atFitNoLineLiesUnderThePanel_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::newRow("1400 x 900") << QSize(1400, 900);
        QTest::newRow("640 x 480") << QSize(640, 480);
    }
    void atFitNoLineLiesUnderThePanel()
    {
        QFETCH(QSize, window);
        ColoringScreen fixture(window);
        QVERIFY(fixture.isReady());
        PaintWidget *screen = fixture.screen();
        QWidget *panel = screen->strokePanel();
        QVERIFY(panel->isVisible());
        const QImage shown = region(screen);
        // The panel stands over the region, beside it in the body.
        const QRect under(screen->renderCaptureBoundary()->mapFrom(panel->parentWidget(), panel->pos()),
                          panel->size());
        QCOMPARE(under.bottom(), shown.height() - 1);
        for (int y = under.top(); y <= under.bottom(); ++y)
            for (int x = under.left(); x <= under.right(); ++x)
                QVERIFY2(isBackground(shown.pixel(x, y)),
                         qPrintable(QStringLiteral("at %1, %2").arg(x).arg(y)));
        // The bottom border: black rows just above the panel.
        int lowestBlack = -1;
        for (int y = 0; y < shown.height(); ++y) {
            if (qGray(shown.pixel(shown.width() / 2, y)) < 40)
                lowestBlack = y;
        }
        QVERIFY(lowestBlack > under.top() - 8 && lowestBlack < under.top());
        // The user sees it in black too: the panel does not veil it.
        const QImage seen = fixture.frame()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QPoint onLine =
            screen->renderCaptureBoundary()->mapTo(fixture.frame(), QPoint(shown.width() / 2, lowestBlack));
        QVERIFY(qGray(seen.pixel(onLine * seen.devicePixelRatio())) < 40);
    }

    // The zoom's buttons act on the page, and the level follows any zoom.
    void zoomControlsActAndFollow()
    {
        ColoringScreen fixture;
        QVERIFY(fixture.isReady());
        PaintWidget *screen = fixture.screen();
        QuilloPainter *page = fixture.page();
        ZoomControls *zoom = screen->zoomControls();
        const QString atFit = level(screen);
        QCOMPARE(atFit, QStringLiteral("%1 %").arg(qRound(page->shownScale() * 100)));
        QVERIFY(!zoom->zoomOutButton()->isEnabled());
        QVERIFY(!zoom->fitButton()->isEnabled());

        zoom->zoomInButton()->click();
        QCOMPARE(page->zoom(), 1.25);
        QCOMPARE(level(screen), QStringLiteral("%1 %").arg(qRound(page->shownScale() * 100)));
        QVERIFY(zoom->zoomOutButton()->isEnabled());
        zoom->actualSizeButton()->click();
        QCOMPARE(level(screen), QString("100 %"));
        zoom->fitButton()->click();
        QCOMPARE(page->zoom(), 1.0);
        QCOMPARE(level(screen), atFit);
        // Ctrl + wheel zooms, and the level shows it.
        QWheelEvent wheel(QPointF(page->rect().center()), page->mapToGlobal(QPointF(page->rect().center())),
                          QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase,
                          false);
        QCoreApplication::sendEvent(page, &wheel);
        QVERIFY(page->zoom() > 1.0);
        QCOMPARE(level(screen), QStringLiteral("%1 %").arg(qRound(page->shownScale() * 100)));
        zoom->zoomOutButton()->click();
        zoom->fitButton()->click();
        QVERIFY(!zoom->zoomOutButton()->isEnabled());
    }
};

QTEST_MAIN(TestColoringView)
#include "tst_coloring_view.moc"
