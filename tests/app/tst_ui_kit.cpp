// The screen colours are theme tokens that the screens take through the UI
// kit: with the shipped theme they show where they always did (bars and
// bodies 0xFFFAFAFA, dark icons 87 % black, the dark, green and red buttons),
// and a theme with other tokens changes every one of those places. Checked
// by the pixels the widgets paint.
#include "app/common/ui_kit.h"
#include "app/modules/draft_image/views/draft_delete_dialog.h"
#include "app/modules/home/views/widgets/render_image_dialog.h"
#include "app/modules/setting/views/setting_view.h"
#include "app/modules/widgets/app_bar.h"
#include "config/translation/app_translation.h"
#include "framework/spinner.h"
#include "framework/translation_service.h"

#include <QBuffer>
#include <QHash>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <memory>

namespace {
// What the shipped theme has always shown.
ThemeTokens shipped()
{
    // These values are spelled out rather than read from AppTheme, so that an unintended change to
    // a shipped token makes the rows for the shipped theme fail.
    ThemeTokens k;
    k.screenBackground = QColor::fromRgba(0xFFFAFAFA);
    k.ink = QColor(0, 0, 0, 0xDE);
    k.inkMuted = QColor(0, 0, 0, 0x8A);
    k.darkFill = QColor::fromRgba(0xFF52525B);
    k.safeFill = QColor::fromRgba(0xFF4CAF50);
    k.destructiveFill = QColor::fromRgba(0xFFF44336);
    return k;
}

// Starts from the shipped theme and replaces the six tokens that the places below use, each with a
// colour unlike the shipped one. inkMuted stays translucent (alpha 0x80), so its blending is
// checked with a second colour too.
ThemeData otherTheme()
{
    ThemeData t = AppTheme::lightTheme1();
    t.name = QStringLiteral("other");
    t.tokens.screenBackground = QColor::fromRgba(0xFFE3F2FD);
    t.tokens.ink = QColor::fromRgba(0xFF1A237E);
    t.tokens.inkMuted = QColor::fromRgba(0x80004D40);
    t.tokens.darkFill = QColor::fromRgba(0xFF37474F);
    t.tokens.safeFill = QColor::fromRgba(0xFF00897B);
    t.tokens.destructiveFill = QColor::fromRgba(0xFFAD1457);
    return t;
}

// `top` laid over the opaque `bottom`.
QColor over(const QColor &top, const QColor &bottom)
{
    // Plain alpha blending for each channel. Black with alpha 0xDE (222 of 255, about 0.87) over
    // 250 gives 250 * 0.13, rounded to 32.
    const qreal a = top.alphaF();
    auto mix = [a](int t, int b) { return qRound(t * a + b * (1 - a)); };
    return QColor(mix(top.red(), bottom.red()), mix(top.green(), bottom.green()),
                  mix(top.blue(), bottom.blue()));
}

// Compares red, green and blue and leaves alpha out. The tolerance of 2 per channel takes up
// rounding differences between the painter's blending and over().
bool near(const QColor &a, const QColor &b, int tolerance = 2)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance;
}

QImage shown(QWidget &w)
{
    w.show();
    if (!QTest::qWaitForWindowExposed(&w))
        return {};
    // Events still queued after the exposure, such as layout requests, are handled before the
    // picture is taken.
    QCoreApplication::processEvents();
    return w.grab().toImage();
}

// The commonest dark colour inside `r`: where an icon's stroke covers the
// background fully once (its joins, covered twice, are fewer).
QColor strokeColour(const QImage &image, const QRect &r)
{
    // Pixels with a lightness of 128 or more are skipped, which drops the light background and
    // most of the soft edge. Both inks pass: the shipped one shows at about 32, the other one at
    // 76.
    QHash<QRgb, int> counts;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (image.pixelColor(x, y).lightness() < 128)
                ++counts[image.pixel(x, y)];
    // White is never counted, so it stands at 0 and the first colour found beats it. If the area
    // has no dark pixel, white is returned and the comparison with the ink fails.
    QRgb best = qRgb(255, 255, 255);
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(best))
            best = it.key();
    return QColor::fromRgb(best);
}

// A white picture of `size`, decoded and as PNG, as a render brings it.
RenderedPicture whitePicture(const QSize &size)
{
    RenderedPicture picture;
    picture.image = QImage(size, QImage::Format_RGB32);
    picture.image.fill(Qt::white);
    QBuffer buffer(&picture.png);
    buffer.open(QIODevice::WriteOnly);
    picture.image.save(&buffer, "PNG");
    return picture;
}

// The top middle of a filled button: inside its rounded shape, above its text.
QColor fillOf(const QImage &window, QWidget &top, QPushButton *button)
{
    // The point is translated from the button to `top`, so the button must lie inside `top` and
    // `window` must be a grab of that same widget. Logical coordinates are used as pixel
    // positions, which is right at a device pixel ratio of 1.
    return window.pixelColor(button->mapTo(&top, QPoint(button->width() / 2, 3)));
}
} // namespace

// Installed as an event filter, it counts the paint events of the watched widget without holding
// them back.
class PaintCounter : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        count += event->type() == QEvent::Paint;
        // Returning true would swallow the event, and the widget would no longer paint.
        return false;
    }
};

class TestUiKit : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        TranslationService::instance().setKeys(AppTranslation().keys());
        TranslationService::instance().setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    // The theme applies to the whole application, so it is put back after each data row, also
    // after a failed one. Otherwise the next test would start with the other tokens.
    void cleanup() { AppTheme::apply(AppTheme::lightTheme1()); }

    void screenColoursShowWhereTheyDid_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<bool>("other");
        // Seven places with two themes each make 14 rows. The test function picks its branch by
        // these strings, and an unknown one would end up in the last branch, the muted button.
        for (const char *place : {"app bar", "app bar back arrow", "settings body", "download button",
                                  "delete dialog no", "delete dialog yes", "muted filled button"}) {
            QTest::addRow("%s, shipped theme", place) << QString::fromLatin1(place) << false;
            QTest::addRow("%s, other tokens", place) << QString::fromLatin1(place) << true;
        }
    }
    void screenColoursShowWhereTheyDid()
    {
        QFETCH(QString, place);
        QFETCH(bool, other);
        const ThemeData theme = other ? otherTheme() : AppTheme::lightTheme1();
        // For the shipped theme the expectation comes from the literals in shipped(), not from the
        // theme being applied, which would agree with itself whatever its colours were.
        const ThemeTokens k = other ? theme.tokens : shipped();
        // The theme is applied before any of the widgets below is constructed, so they are built
        // with its tokens in place.
        AppTheme::apply(theme);

        QColor seen, expected;
        // Both rows whose name begins with "app bar" come here and build the same bar with its
        // back button. They differ in what is read: a background pixel near the top right corner
        // or the arrow's stroke.
        if (place.startsWith(QLatin1String("app bar"))) {
            AppBar bar;
            bar.resize(320, 56);
            QToolButton *back = bar.showBackButton();
            const QImage image = shown(bar);
            if (place == QLatin1String("app bar")) {
                seen = image.pixelColor(bar.width() - 4, 4);
                expected = k.screenBackground;
            } else {
                seen = strokeColour(image, back->geometry());
                expected = over(k.ink, k.screenBackground);
            }
        } else if (place == QLatin1String("settings body")) {
            SettingView view;
            view.resize(400, 600);
            const QImage image = shown(view);
            seen = image.pixelColor(4, view.height() - 4);
            expected = k.screenBackground;
        } else if (place == QLatin1String("download button")) {
            // The future is already finished, so no real render is needed. The dialog's state is
            // still polled, since it may take up the result only when the event loop runs.
            RenderImageDialog dialog(QtFuture::makeReadyFuture(whitePicture(QSize(60, 40))));
            QTRY_COMPARE(dialog.state(), RenderImageDialog::State::ready);
            dialog.resize(400, 400);
            const QImage image = shown(dialog);
            seen = fillOf(image, dialog, dialog.downloadButton());
            expected = k.darkFill;
        } else if (place.startsWith(QLatin1String("delete dialog"))) {
            DraftDeleteDialog dialog;
            dialog.resize(400, 240);
            const QImage image = shown(dialog);
            const bool yes = place.endsWith(QLatin1String("yes"));
            seen = fillOf(image, dialog, yes ? dialog.yesButton() : dialog.noButton());
            expected = yes ? k.destructiveFill : k.safeFill;
        } else {
            // The muted fill is translucent, so what shows depends on what lies beneath. An opaque
            // white parent makes that known: the shipped token, black with alpha 0x8A (138), shows
            // as 255 - 138 = 117 in each channel.
            QWidget parent;
            parent.setAutoFillBackground(true);
            QPalette pal = parent.palette();
            pal.setColor(QPalette::Window, Qt::white);
            parent.setPalette(pal);
            parent.resize(200, 80);
            QPushButton *button =
                UiKit::filledButton(QStringLiteral("Cancel"), UiKit::colours().inkMuted, &parent);
            button->setGeometry(20, 20, 160, 40);
            const QImage image = shown(parent);
            seen = fillOf(image, parent, button);
            expected = over(k.inkMuted, Qt::white);
        }
        QVERIFY2(
            near(seen, expected),
            qPrintable(QStringLiteral("%1 shows %2, expected %3").arg(place, seen.name(), expected.name())));
    }

    // The spinner draws its arc in its colour on its white disc, and turns.
    void spinnerTurnsInItsColour()
    {
        QWidget parent;
        parent.resize(80, 80);
        auto *spinner = new Spinner(10, Qt::red, &parent);
        spinner->setDisc(16);
        spinner->move(20, 20);
        spinner->start();
        const QImage first = shown(parent);
        const QRect box = spinner->geometry();
        // The arc runs around the centre, so the middle pixel shows the disc alone.
        QCOMPARE(first.pixelColor(box.center()), QColor(Qt::white));
        // Only pure red counts, so pixels blended at the arc's edge are left out. More than 20
        // such pixels show a real arc rather than a few stray dots.
        int red = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                red += first.pixelColor(x, y) == QColor(Qt::red);
        QVERIFY2(red > 20, qPrintable(QString::number(red)));
        // It repaints by itself while shown, at another angle each time.
        PaintCounter paints;
        // Installed after the first grab, so the paints that came with showing the window are not
        // counted. The counter is destroyed before the spinner, which is fine because Qt drops a
        // destroyed filter by itself.
        spinner->installEventFilter(&paints);
        // The test asks for no repaint here and only runs the event loop, so three paints must
        // come from the spinner's own animation.
        QTRY_VERIFY(paints.count >= 3);
        // Nothing else in the parent moves, so a picture that differs from the first one means the
        // arc stands at another angle.
        QVERIFY(parent.grab().toImage() != first);
        spinner->stop();
        QVERIFY(!spinner->isVisible());
    }
};

QTEST_MAIN(TestUiKit)
#include "tst_ui_kit.moc"
