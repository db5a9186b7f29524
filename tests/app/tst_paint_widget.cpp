#include "app/data/models/draft_image.h"
#include "app/helper/shared_preference_helper.h"
#include "app/helper/tool_preferences.h"
#include "app/modules/home/views/widgets/render_image_dialog.h"
#include "app/modules/widgets/colour_picker/colour_picker.h"
#include "app/modules/widgets/colour_picker/colour_slider.h"
#include "app/modules/widgets/colour_picker/saturation_value_area.h"
#include "app/modules/widgets/colour_picker/swatch_row.h"
#include "app/modules/widgets/memory_image_widget.h"
#include "app/modules/widgets/paint/colour_card.h"
#include "app/modules/widgets/paint/draft_saver.h"
#include "app/modules/widgets/paint/paint_content_loader.h"
#include "app/modules/widgets/paint/stroke_width_panel.h"
#include "app/modules/widgets/paint/zoom_controls.h"
#include "app/modules/widgets/paint_widget.h"
#include "app/providers/draft_image_provider.h"
#include "config/build_settings.h"
#include "config/catalog_origin.h"
#include "framework/notice_service.h"
#include "framework/router.h"
#include "framework/screen_frame.h"
#include "framework/translation_service.h"
#include "painter/controllers/drawables/path/free_style_drawable.h"
#include "painter/controllers/drawables/path/path_drawable.h"
#include "painter/controllers/painter_controller.h"
#include "painter/views/widgets/quillo_painter.h"
#include "platform/network_image_loader.h"
#include "support/catalog_test_server.h"

#include "support/app_texts.h"
#include "support/draft_rows.h"
#include "support/test_support.h"
#include <QBuffer>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QToolButton>

namespace {
using TestSupport::pngOf;

// A page picture: a black frame line on transparent.
QLabel *pagePicture()
{
    QImage page(200, 300, QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::transparent);
    QPainter p(&page);
    p.setPen(QPen(Qt::black, 4));
    p.drawRect(QRect(10, 10, 180, 280));
    p.end();
    auto *label = new QLabel;
    label->setPixmap(QPixmap::fromImage(page));
    label->setScaledContents(true);
    return label;
}
} // namespace

class TestPaintWidget : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<ScreenFrame> m_frame;
    PaintWidget *m_screen = nullptr;
    Router *router() { return m_frame->router(); }

    void drag(QWidget *w, QPoint from, QPoint to)
    {
        QTest::mousePress(w, Qt::LeftButton, {}, from);
        for (int i = 1; i <= 8; ++i)
            QTest::mouseMove(w, from + (to - from) * i / 8);
        QTest::mouseRelease(w, Qt::LeftButton, {}, to);
    }
    void drawStroke()
    {
        QuilloPainter *view = m_screen->painterView();
        drag(view, QPoint(20, 20), QPoint(view->width() - 20, view->height() / 2));
    }
    // The page as the view shows it (the view is wider than the page, and
    // keeps clear of the stroke panel).
    static QRect shownPage(QuilloPainter *view) { return view->child()->geometry(); }
    // The preferences as the app loads them at start, from a settings file
    // holding `entries`.
    void loadPreferences(const QVariantMap &entries = {})
    {
        SharedPreference::unload();
        QSettings file(QSettings::IniFormat, QSettings::UserScope, "Kelvory", "Kelvory");
        file.clear();
        for (auto it = entries.cbegin(); it != entries.cend(); ++it)
            file.setValue(it.key(), it.value());
        file.sync();
        SharedPreference::init();
    }
    // Whether `widget` shows `colour`, somewhere in its pixels.
    static bool shows(QWidget *widget, QRgb colour)
    {
        const QImage shown = widget->grab().toImage();
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (shown.pixel(x, y) == colour)
                    return true;
        return false;
    }
    // The tools of the bar that show as the active one.
    static QList<QToolButton *> activeTools(PaintWidget *screen)
    {
        QList<QToolButton *> active;
        for (QToolButton *b :
             {screen->drawButton(), screen->fillButton(), screen->eraseButton(), screen->moveButton()})
            if (b->isChecked())
                active << b;
        return active;
    }
    QWidget *colourSwatch(PaintWidget *screen) const { return screen->findChild<QWidget *>("currentColour"); }
    PaintWidget *openAnotherScreen(qint64 id)
    {
        router()->back();
        router()->to<PaintWidget>([id] { return new PaintWidget(pagePicture(), id); });
        auto *screen = qobject_cast<PaintWidget *>(router()->currentPage());
        return screen && screen->imageId() == id ? screen : nullptr;
    }

    // A catalog host that takes the background's request and never answers:
    // the painting area stays away until a test installs a background (a
    // host that fails would bring the plain stand-in at once).
    QTcpServer m_silentHost;
    void useSilentHost()
    {
        QString error;
        QVERIFY2(CatalogOrigin::setOrigin(
                     QStringLiteral("http://127.0.0.1:%1").arg(m_silentHost.serverPort()), &error),
                 qPrintable(error));
    }

private slots:
    void initTestCase()
    {
        TestSupport::useAppTextsInEnglish();
        QVERIFY(m_silentHost.listen(QHostAddress::LocalHost));
        connect(&m_silentHost, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_silentHost.nextPendingConnection())
                socket->setParent(&m_silentHost);
        });
        NetworkImageLoader::instance()->setTransferTimeout(0);
    }
    void init()
    {
        useSilentHost();
        // Each test starts with no drafts.
        for (const DraftImage &draft : DraftRows::getAllDraftImages(DraftImageProvider::db()).result())
            DraftImageProvider::db().deleteDraftImage(draft.id).waitForFinished();
        m_frame = std::make_unique<ScreenFrame>();
        m_frame->resize(800, 700);
        m_frame->show();
        router()->addRoute({"/home", [] { return new QLabel("home"); }, nullptr});
        router()->toNamed("/home");
        router()->to<PaintWidget>([] { return new PaintWidget(pagePicture(), 42); });
        m_screen = qobject_cast<PaintWidget *>(router()->currentPage());
        QVERIFY(m_screen);
        QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
    }
    void cleanup()
    {
        m_frame.reset();
        m_screen = nullptr;
        SharedPreference::unload(); // the other tests start with the starting tools
    }

    void startsInDrawModeWithTheDefaultTools()
    {
        PainterController *c = m_screen->controller();
        QCOMPARE(toString(c->freeStyleMode()), QString("FreeStyleMode.draw"));
        QCOMPARE(c->freeStyleColor().rgba(), 0xFF0284C7u);
        QCOMPARE(c->freeStyleStrokeWidth(), 5.0);
        QVERIFY(m_screen->strokePanel()->isVisible());
        QCOMPARE(m_screen->strokeLabel()->text(), QString("5.0"));
        QVERIFY(!m_screen->undoButton()->isEnabled());
        QVERIFY(!m_screen->redoButton()->isEnabled());
        // No painting area until the background has arrived.
        QVERIFY(!m_screen->renderCaptureBoundary()->isVisible());
        // Draw is the active tool; the bar's swatch shows the current colour.
        QCOMPARE(activeTools(m_screen), QList<QToolButton *>{m_screen->drawButton()});
        QVERIFY(shows(colourSwatch(m_screen), 0xFF0284C7));
    }

    void backgroundFromTheCatalogHostSizesThePaintingArea()
    {
        CatalogTestServer server;
        QVERIFY(server.start());
        QImage background(300, 600, QImage::Format_RGB32); // 1:2
        background.fill(Qt::yellow);
        ScriptedReply reply;
        reply.body = pngOf(background);
        reply.contentType = "image/png";
        server.on(QString::fromUtf8(BuildSettings::backgroundPath), reply);
        router()->to<QLabel>([] { return new QLabel("other"); }); // leave room for a second screen
        router()->to<PaintWidget>([] { return new PaintWidget(pagePicture(), 7); });
        auto *screen = qobject_cast<PaintWidget *>(router()->currentPage());
        QTRY_VERIFY(screen->backgroundImage().has_value());
        QTRY_VERIFY(screen->renderCaptureBoundary()->isVisible());
        const QSize area = shownPage(screen->painterView()).size();
        QVERIFY(area.height() > 100);
        QCOMPARE(qRound(area.height() / double(area.width())), 2);
        QVERIFY(screen->controller()->background() != nullptr);
    }

    void toolModes()
    {
        PainterController *c = m_screen->controller();
        m_screen->drawButton()->click();
        QCOMPARE(toString(c->freeStyleMode()), QString("FreeStyleMode.draw"));
        m_screen->eraseButton()->click();
        QCOMPARE(toString(c->freeStyleMode()), QString("FreeStyleMode.erase"));
        QVERIFY(m_screen->strokePanel()->isVisible());
        m_screen->eraseButton()->click();
        QCOMPARE(toString(c->freeStyleMode()), QString("FreeStyleMode.none"));
        QVERIFY(!m_screen->strokePanel()->isVisible());
        QTest::keyClick(m_screen, Qt::Key_B);
        QCOMPARE(toString(c->freeStyleMode()), QString("FreeStyleMode.draw"));
        QTest::keyClick(m_screen, Qt::Key_E);
        QCOMPARE(toString(c->freeStyleMode()), QString("FreeStyleMode.erase"));
    }

    void zoomKeysAndTheSpaceBarMoveAroundThePage()
    {
        QuilloPainter *view = m_screen->painterView();
        m_screen->applyBackground(QImage(400, 400, QImage::Format_RGB32));
        QTRY_VERIFY(!view->documentSize().isEmpty());
        QTRY_VERIFY(view->isEnabled());
        const QPointF centre = QRectF(view->rect()).center();
        const QPointF atCentre = view->toPainterCoordinates(centre);
        QTest::keyClick(m_screen, Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(view->zoom(), 1.25);
        QCOMPARE(view->toPainterCoordinates(centre), atCentre);
        QCOMPARE(m_screen->zoomControls()->levelLabel()->text(),
                 QString("%1 %").arg(qRound(view->shownScale() * 100)));
        QTest::keyClick(m_screen, Qt::Key_Equal, Qt::ControlModifier);
        QCOMPARE(view->zoom(), 1.5625);
        QTest::keyClick(m_screen, Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(view->zoom(), 1.25);
        QTest::keyClick(m_screen, Qt::Key_1, Qt::ControlModifier);
        QCOMPARE(view->shownScale(), qMax(1.0, view->fitScale() * view->devicePixelRatioF()));
        QTest::keyClick(m_screen, Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(view->zoom(), 1.0);

        // The space bar reaches the view wherever the focus is in the screen,
        // and a drag while it is held pans instead of drawing.
        QTest::keyClick(m_screen, Qt::Key_Plus, Qt::ControlModifier);
        QTest::keyClick(m_screen, Qt::Key_Plus, Qt::ControlModifier);
        QVERIFY(QTest::qWaitForWindowActive(m_frame.get()));
        m_screen->setFocus();
        QCOMPARE(QApplication::focusWidget(), view);
        const QTransform before = m_screen->controller()->transformation();
        QTest::keyPress(QApplication::focusWidget(), Qt::Key_Space);
        drag(view, QPoint(200, 200), QPoint(150, 160));
        QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Space);
        QVERIFY(m_screen->controller()->transformation() != before);
        QVERIFY(m_screen->controller()->drawables().isEmpty());
        drawStroke();
        QCOMPARE(m_screen->controller()->drawables().size(), 1);
    }

    // Inside-the-lines, switched by its key, comes back on the next page and
    // in the next run; a stored value that does not read is off.
    void insideLinesIsKeptAcrossPagesAndRuns()
    {
        loadPreferences();
        QVERIFY(!m_screen->controller()->insideLines());
        QTest::keyClick(m_screen, Qt::Key_I);
        QVERIFY(m_screen->controller()->insideLines());
        PaintWidget *next = openAnotherScreen(43);
        QVERIFY(next && next->controller()->insideLines());
        loadPreferences(
            {{ToolPreferences::insideLinesKey, SharedPreference::value(ToolPreferences::insideLinesKey)}});
        next = openAnotherScreen(44);
        QVERIFY(next && next->controller()->insideLines());
        QTest::keyClick(next, Qt::Key_I);
        loadPreferences(
            {{ToolPreferences::insideLinesKey, SharedPreference::value(ToolPreferences::insideLinesKey)}});
        next = openAnotherScreen(45);
        QVERIFY(next && !next->controller()->insideLines());
        loadPreferences({{ToolPreferences::insideLinesKey, "maybe"}});
        next = openAnotherScreen(46);
        QVERIFY(next && !next->controller()->insideLines());
    }

    // The tools as last set come back on the next page and in the next run:
    // the tool, its colour, the stroke width and the gap closing, on the
    // controller, the panel's sliders and the tool buttons.
    void toolsAreKeptAcrossPagesAndRuns_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::newRow("fill") << "fill";
        QTest::newRow("erase") << "erase";
    }
    void toolsAreKeptAcrossPagesAndRuns()
    {
        QFETCH(QString, tool);
        loadPreferences();
        const QRgb pink = 0xFFE91E63;
        m_screen->strokeSlider()->setValue(1200);
        m_screen->fillButton()->click();
        m_screen->gapSlider()->setValue(25);
        m_screen->controller()->setFreeStyleColor(QColor::fromRgba(pink)); // as the colour card does
        if (tool == "erase")
            m_screen->eraseButton()->click();
        const FreeStyleMode mode = tool == "fill" ? FreeStyleMode::fill : FreeStyleMode::erase;

        auto expectTools = [&](PaintWidget *screen) {
            QVERIFY(screen);
            PainterController *c = screen->controller();
            QCOMPARE(toString(c->freeStyleMode()), toString(mode));
            QCOMPARE(c->freeStyleColor().rgba(), pink);
            QCOMPARE(c->freeStyleStrokeWidth(), 12.0);
            QCOMPARE(c->fillGapClosing(), 25);
            // The tool shows as the active one; the swatch shows the colour.
            QCOMPARE(activeTools(screen),
                     QList<QToolButton *>{mode == FreeStyleMode::fill ? screen->fillButton()
                                                                      : screen->eraseButton()});
            QVERIFY(shows(colourSwatch(screen), pink));
            QVERIFY(screen->strokePanel()->isVisible());
            if (mode == FreeStyleMode::fill) {
                QVERIFY(screen->gapSlider()->isVisible());
                QCOMPARE(screen->gapSlider()->value(), 25);
                QCOMPARE(screen->strokeLabel()->text(), QString("25"));
            } else {
                QVERIFY(screen->strokeSlider()->isVisible());
                QCOMPARE(screen->strokeSlider()->value(), 1200);
                QCOMPARE(screen->strokeLabel()->text(), QString("12.0"));
            }
        };
        expectTools(openAnotherScreen(43));
        if (QTest::currentTestFailed())
            return;
        // The next run reads them from the settings file.
        SharedPreference::unload();
        SharedPreference::init();
        PaintWidget *next = openAnotherScreen(44);
        expectTools(next);
        if (QTest::currentTestFailed())
            return;
        next->drawButton()->click();
        QCOMPARE(next->strokeSlider()->value(), 1200);
        QCOMPARE(activeTools(next), QList<QToolButton *>{next->drawButton()});
    }

    // Stored tools that do not read give the starting ones.
    void unreadableStoredToolsGiveTheStartingOnes()
    {
        loadPreferences({{ToolPreferences::modeKey, "brush"},
                         {ToolPreferences::colorKey, "pink"},
                         {ToolPreferences::strokeWidthKey, 400},
                         {ToolPreferences::gapClosingKey, -3}});
        PaintWidget *screen = openAnotherScreen(43);
        QVERIFY(screen);
        const FreeStyleSettings starting;
        PainterController *c = screen->controller();
        QCOMPARE(toString(c->freeStyleMode()), toString(starting.mode));
        QCOMPARE(c->freeStyleColor(), starting.color);
        QCOMPARE(c->freeStyleStrokeWidth(), starting.strokeWidth);
        QCOMPARE(c->fillGapClosing(), starting.gapClosing);
    }

    // Every button of the coloring screen says what it does in the user's
    // language, and follows a change of it.
    void toolTipsFollowTheLanguage()
    {
        auto tips = [this] {
            QStringList list;
            for (QToolButton *b :
                 {m_screen->backButton(), m_screen->undoButton(), m_screen->redoButton(),
                  m_screen->eraseButton(), m_screen->drawButton(), m_screen->fillButton(),
                  m_screen->colourButton(), m_screen->findChild<QToolButton *>("retryBackground")})
                list << b->toolTip();
            return list;
        };
        QCOMPARE(tips(), QStringList({"Back", "Undo (Ctrl+Z)", "Redo (Ctrl+Shift+Z)", "Erase (E)", "Draw (B)",
                                      "Fill (F)", "Pick Color", "Retry"}));
        TranslationService::instance().updateLocale(QLocale(QLocale::Vietnamese, QLocale::Vietnam));
        QTRY_COMPARE(tips(),
                     QStringList({QString::fromUtf8("Quay lại"), QString::fromUtf8("Hoàn tác (Ctrl+Z)"),
                                  QString::fromUtf8("Làm lại (Ctrl+Shift+Z)"), QString::fromUtf8("Tẩy (E)"),
                                  QString::fromUtf8("Vẽ (B)"), QString::fromUtf8("Tô vùng (F)"),
                                  QString::fromUtf8("Chọn màu"), QString::fromUtf8("Thử lại")}));
        TranslationService::instance().updateLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        QTRY_COMPARE(tips().first(), QString("Back"));
    }

    // The brush row of the stroke panel: a click picks the brush for the
    // next stroke, the picked one shows pressed, each says its name in the
    // user's language, and the choice comes back in the next run.
    void brushButtonsPickAndAreKept()
    {
        loadPreferences();
        auto *panel = qobject_cast<StrokeWidthPanel *>(m_screen->strokePanel());
        QVERIFY(panel);
        const QList<QToolButton *> &buttons = panel->brushButtons();
        QCOMPARE(buttons.size(), 4);
        auto tips = [&] {
            QStringList list;
            for (QToolButton *b : buttons)
                list << b->toolTip();
            return list;
        };
        QCOMPARE(tips(), QStringList({"Pen", "Marker", "Crayon", "Pencil"}));
        TranslationService::instance().updateLocale(QLocale(QLocale::Vietnamese, QLocale::Vietnam));
        QTRY_COMPARE(tips(), QStringList({QString::fromUtf8("Bút mực"), QString::fromUtf8("Bút dạ"),
                                          QString::fromUtf8("Bút sáp"), QString::fromUtf8("Bút chì")}));
        TranslationService::instance().updateLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        QTRY_COMPARE(tips().first(), QString("Pen"));

        QVERIFY(buttons.at(0)->isChecked());
        buttons.at(2)->click();
        QCOMPARE(m_screen->controller()->freeStyleBrush(), FreeStyleBrush::crayon);
        QVERIFY(buttons.at(2)->isChecked());
        QVERIFY(!buttons.at(0)->isChecked());
        QuilloPainter *view = m_screen->painterView();
        drag(view, QPoint(view->width() / 4, view->height() / 2),
             QPoint(view->width() / 2, view->height() / 2));
        const auto stroke =
            std::dynamic_pointer_cast<const FreeStyleDrawable>(m_screen->controller()->drawables().last());
        QVERIFY(stroke);
        QCOMPARE(stroke->brush(), FreeStyleBrush::crayon);

        SharedPreference::unload();
        SharedPreference::init();
        PaintWidget *next = openAnotherScreen(44);
        QVERIFY(next);
        QCOMPARE(next->controller()->freeStyleBrush(), FreeStyleBrush::crayon);
        auto *nextPanel = qobject_cast<StrokeWidthPanel *>(next->strokePanel());
        QVERIFY(nextPanel && nextPanel->brushButtons().at(2)->isChecked());
    }

    void sliderSnapsToEvenWidths()
    {
        QSlider *slider = m_screen->strokeSlider();
        slider->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        const double width = m_screen->controller()->freeStyleStrokeWidth();
        QCOMPARE(std::fmod(width, 2.0), 0.0);
        QVERIFY(width >= 6.0 && width <= 8.0);
        QCOMPARE(m_screen->strokeLabel()->text(), QString::number(width, 'f', 1));
    }

    // The colour dialog shows our picker; what it picks reaches the screen at
    // once (the draw icon), presets pick, the mode is kept until close.
    void colourDialogRules()
    {
        PainterController *c = m_screen->controller();
        m_screen->colourButton()->click();
        QVERIFY(router()->isDialogOpen());
        auto *picker = router()->currentPage()->findChild<ColourPicker *>("colourPicker");
        QVERIFY(picker);
        QCOMPARE(picker->colour().rgba(), 0xFF0284C7u);
        SaturationValueArea *area = picker->area();
        QCOMPARE(area->size(), QSize(300, 300));
        QCOMPARE(m_frame->childAt(area->mapTo(m_frame.get(), QPoint(150, 150))), area);

        // Hue 120, then the area's top right: pure green, on the bar's swatch
        // too.
        ColourSlider *hue = picker->hueSlider();
        QTest::mouseClick(hue, Qt::LeftButton, {}, hue->positionOf(120).toPoint());
        QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(299, 0));
        QCOMPARE(c->freeStyleColor().rgba(), 0xFF00FF00u);
        QVERIFY(shows(colourSwatch(m_screen), 0xFF00FF00u));
        ColourSlider *alpha = picker->alphaSlider();
        QTest::mouseClick(alpha, Qt::LeftButton, {}, alpha->positionOf(0).toPoint());
        QCOMPARE(c->freeStyleColor().rgba(), 0x0000FF00u);
        QTest::mouseClick(router()->currentPage()->parentWidget(), Qt::LeftButton, {}, QPoint(2, 2));
        QVERIFY(!router()->isDialogOpen());

        // In erase mode a preset changes the colour, not the mode.
        m_screen->toggleFreeStyleErase();
        m_screen->colourButton()->click();
        picker = router()->currentPage()->findChild<ColourPicker *>("colourPicker");
        QCOMPARE(picker->colour().rgba(), 0x0000FF00u); // opens on the current colour
        const QList<ColourSwatch *> presets = picker->presets()->swatches();
        QCOMPARE(presets.size(), 6);
        QTest::mouseClick(presets.at(0), Qt::LeftButton, {}, presets.at(0)->rect().center());
        QCOMPARE(c->freeStyleColor().rgba(), 0xFFF44336u);
        QCOMPARE(toString(c->freeStyleMode()), QString("FreeStyleMode.erase"));
        // A click outside keeps erase.
        QTest::mouseClick(router()->currentPage()->parentWidget(), Qt::LeftButton, {}, QPoint(2, 2));
        QVERIFY(!router()->isDialogOpen());
        QCOMPARE(toString(c->freeStyleMode()), QString("FreeStyleMode.erase"));
        // The close button switches to draw.
        m_screen->colorPickerDialog();
        router()->currentPage()->findChild<QPushButton *>("closeColourDialog")->click();
        QVERIFY(!router()->isDialogOpen());
        QCOMPARE(toString(c->freeStyleMode()), QString("FreeStyleMode.draw"));
    }

    // The colour card fits a short window: its picker area and its close
    // button are on screen and take clicks.
    void colourCardFitsShortWindows_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("twoColumns");
        QTest::newRow("640x520") << QSize(640, 520) << true;
        QTest::newRow("1100x800") << QSize(1100, 800) << true;
        QTest::newRow("1100x1000") << QSize(1100, 1000) << false;
    }
    void colourCardFitsShortWindows()
    {
        QFETCH(QSize, window);
        QFETCH(bool, twoColumns);
        m_frame->resize(window);
        QCoreApplication::processEvents();
        m_screen->colorPickerDialog();
        auto *card = qobject_cast<ColourCard *>(router()->currentPage());
        QVERIFY(card);
        QCOMPARE(card->isTwoColumns(), twoColumns);
        QCoreApplication::processEvents();
        QPushButton *close = card->closeButton();
        SaturationValueArea *area = card->picker()->area();
        QCOMPARE(area->size(), QSize(300, 300));
        for (QWidget *part : {static_cast<QWidget *>(close), static_cast<QWidget *>(area)}) {
            const QRect shown(part->mapTo(m_frame.get(), QPoint(0, 0)), part->size());
            QVERIFY2(m_frame->rect().contains(shown), qPrintable(part->objectName()));
            QCOMPARE(m_frame->childAt(shown.center()), part);
        }
        QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
        QVERIFY(!router()->isDialogOpen());
    }

    void leavingWithoutStrokesAsksNothing()
    {
        QTest::keyClick(m_screen, Qt::Key_Escape);
        QCOMPARE(router()->currentRouteName(), QString("/home"));
    }

    void leaveDialogWithStrokes()
    {
        m_screen->applyBackground(QImage(400, 400, QImage::Format_RGB32));
        drawStroke();
        QCOMPARE(m_screen->controller()->drawables().size(), 1);
        QVERIFY(m_screen->undoButton()->isEnabled());
        m_screen->backButton()->click();
        QVERIFY(router()->isDialogOpen());
        QWidget *dialog = router()->currentPage();
        QVERIFY(dialog->findChild<QPushButton *>("cancel"));
        QVERIFY(dialog->findChild<QPushButton *>("discard"));
        QVERIFY(dialog->findChild<QPushButton *>("save"));
        dialog->findChild<QPushButton *>("cancel")->click();
        QCOMPARE(router()->currentRouteName(), QString("/PaintWidget"));
        QCOMPARE(m_screen->controller()->drawables().size(), 1); // drawing and history intact
        QVERIFY(m_screen->undoButton()->isEnabled());
    }

    // What a save stored is no change: leaving then asks nothing, until
    // something else is drawn. A save that fails changes nothing of that.
    void savedDrawingLeavesWithoutAsking()
    {
        drawStroke();
        QFuture<void> failed = m_screen->saveImageToDraft(); // no painting area yet
        QTRY_VERIFY(failed.isFinished());
        QVERIFY(m_screen->hasChanges());

        m_screen->applyBackground(QImage(400, 400, QImage::Format_RGB32));
        QFuture<void> saved = m_screen->saveImageToDraft();
        QTRY_VERIFY_WITH_TIMEOUT(saved.isFinished(), 10000);
        QVERIFY(!m_screen->hasChanges());
        drawStroke();
        QVERIFY(m_screen->hasChanges());
        m_screen->undoButton()->click();
        QVERIFY(!m_screen->hasChanges());
        // The save's notice may still show: it takes no key.
        QTest::keyClick(m_screen, Qt::Key_Escape);
        QVERIFY(!router()->isDialogOpen());
        QCOMPARE(router()->currentRouteName(), QString("/home"));
    }

    // Discard and save open a fresh home in place of the whole stack, so
    // visits do not pile up screens: the coloring screen is released, its
    // picture taken first, so a save still stores the drawing as it was and
    // tells the user.
    void leavingBySaveOrDiscardReleasesTheScreen_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("discard") << "discard";
        QTest::newRow("save") << "save";
    }
    void leavingBySaveOrDiscardReleasesTheScreen()
    {
        QFETCH(QString, button);
        m_screen->applyBackground(QImage(400, 400, QImage::Format_RGB32));
        QuilloPainter *view = m_screen->painterView();
        const QRect page = shownPage(view); // the view goes with the screen
        const QPoint onStroke(page.width() / 4, page.height() / 2);
        drag(view, page.topLeft() + QPoint(10, page.height() / 2),
             page.topLeft() + QPoint(page.width() / 2, page.height() / 2));
        QPointer<PaintWidget> screen(m_screen);
        QPointer<PainterController> controller(m_screen->controller());
        QSignalSpy shown(m_frame->notices(), &NoticeService::noticeShown);
        m_screen->requestLeave();
        router()->currentPage()->findChild<QPushButton *>(button)->click();
        m_screen = nullptr;
        QCOMPARE(router()->routeNames(), QStringList({"/home"}));
        QTRY_VERIFY(screen.isNull());
        QVERIFY(controller.isNull());
        if (button == "discard") {
            QTest::qWait(200);
            QVERIFY(shown.isEmpty());
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(shown.count(), 1, 5000);
        QCOMPARE(shown.at(0).at(0).toString(), QString("Saved changes successfully!"));
        const QList<DraftImage> drafts = DraftRows::getAllDraftImages(DraftImageProvider::db()).result();
        QCOMPARE(drafts.size(), 1);
        QCOMPARE(drafts.at(0).id, qint64(42));
        QImage picture;
        QVERIFY(picture.loadFromData(*DraftImage::decodePicture(*drafts.at(0).image), "PNG"));
        QCOMPARE(picture.pixel(onStroke * picture.width() / page.width()), 0xFF0284C7u);
        QCOMPARE(qAlpha(picture.pixel(picture.width() * 3 / 4, picture.height() / 4)), 0);
    }

    void undoAndRedoOneGesture()
    {
        m_screen->applyBackground(QImage(400, 400, QImage::Format_RGB32));
        drawStroke();
        drawStroke();
        QCOMPARE(m_screen->controller()->drawables().size(), 2);
        QTest::keyClick(m_screen, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(m_screen->controller()->drawables().size(), 1);
        QVERIFY(m_screen->redoButton()->isEnabled());
        QTest::keyClick(m_screen, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(m_screen->controller()->drawables().size(), 2);
        m_screen->undoButton()->click();
        m_screen->undoButton()->click();
        QVERIFY(!m_screen->undoButton()->isEnabled());
        // Every stroke undone: leaving asks nothing.
        m_screen->requestLeave();
        QCOMPARE(router()->currentRouteName(), QString("/home"));
    }

    // The drawing lives in page space: after resizes of the window (and a
    // zoom), each stroke point shows at the same place of the page picture.
    void strokesStayOnThePageAcrossWindowSizes()
    {
        m_frame->resize(1100, 800);
        m_screen->applyBackground(QImage(400, 500, QImage::Format_RGB32));
        QCoreApplication::processEvents();
        QuilloPainter *view = m_screen->painterView();
        const QRect start = shownPage(view);
        drag(view, start.topLeft() + QPoint(start.width() / 4, start.height() / 3), start.center());
        const auto stroke =
            std::dynamic_pointer_cast<const PathDrawable>(m_screen->controller()->drawables().at(0));
        QVERIFY(stroke);
        const QList<QPointF> points(stroke->points().begin(), stroke->points().end());
        const QSizeF document = view->documentSize();
        QCOMPARE(document.toSize(), QSize(1638, 2048));

        const QList<QSize> windows{{640, 520}, {1920, 1080}, {1100, 800}};
        for (const QSize &window : windows) {
            m_frame->resize(window);
            QCoreApplication::processEvents();
            QCOMPARE(QList<QPointF>(stroke->points().begin(), stroke->points().end()), points);
            // The page picture (the child) covers the document as shown.
            const QRect page = view->child()->geometry();
            const QImage shown = view->grab().toImage();
            for (const QPointF &point : {points.first(), points.last()}) {
                const QPointF at = view->toViewCoordinates(point);
                // Same fraction of the page, within a pixel of the window.
                QVERIFY2(qAbs((at.x() - page.x()) / page.width() - point.x() / document.width()) <
                             1.5 / page.width(),
                         qPrintable(QStringLiteral("window %1x%2").arg(window.width()).arg(window.height())));
                QVERIFY(qAbs((at.y() - page.y()) / page.height() - point.y() / document.height()) <
                        1.5 / page.height());
                QCOMPARE(shown.pixel(at.toPoint() * shown.devicePixelRatio()), 0xFF0284C7u);
            }
        }
        // Zoomed in, then resized: still on the same place of the page.
        view->zoomBy(2.0, view->toViewCoordinates(points.last()));
        m_frame->resize(700, 600);
        QCoreApplication::processEvents();
        const QRect page = view->child()->geometry();
        const QPointF at = view->toViewCoordinates(points.last());
        QVERIFY(qAbs((at.x() - page.x()) / page.width() - points.last().x() / document.width()) <
                1.5 / page.width());
        QCOMPARE(view->grab().toImage().pixel(at.toPoint()), 0xFF0284C7u);
    }

    // Both pictures are rendered from the document: the draft is
    // transparent where nothing covers the page, the rendered picture white
    // there and without the window's margins.
    void draftPictureIsTransparentWhereRenderIsWhite()
    {
        m_screen->applyBackground(QImage(300, 400, QImage::Format_RGB32));
        QuilloPainter *view = m_screen->painterView();
        const QRect page = shownPage(view);
        const auto onPage = [&](int x, int y) { return page.topLeft() + QPoint(x, y); };
        drag(view, onPage(10, page.height() / 2), onPage(page.width() / 3, page.height() / 2));
        const PaintDocument document = m_screen->document();
        QCOMPARE(document.size, QSize(1536, 2048));
        const QImage draft = document.renderDraft();
        const QImage render = document.renderPicture();
        QCOMPARE(draft.size(), document.size);
        QCOMPARE(render.size(), document.size);
        const auto toDocument = [&](QPoint viewPoint) {
            return view->toPainterCoordinates(viewPoint).toPoint();
        };
        const QPoint empty = toDocument(onPage(page.width() * 3 / 4, page.height() * 3 / 4));
        QCOMPARE(qAlpha(draft.pixel(empty)), 0);
        QCOMPARE(render.pixel(empty), qRgb(255, 255, 255));
        QCOMPARE(render.pixel(0, 0), qRgb(255, 255, 255)); // no margins
        const QPoint onStroke = toDocument(onPage(page.width() / 6, page.height() / 2));
        QCOMPARE(draft.pixel(onStroke), 0xFF0284C7u);
        QCOMPARE(render.pixel(onStroke), 0xFF0284C7u);
        // The page's lines (the fixture's frame) lie over the strokes.
        const QPoint onLine = toDocument(onPage(page.width() * 10 / 200, page.height() / 2));
        QCOMPARE(render.pixel(onLine), qRgb(0, 0, 0));
    }

    // One drawing saved from a small and from a large window: the draft
    // pictures (and the rendered pictures) have the same size and pixels.
    void savesDoNotDependOnTheWindow()
    {
        m_frame->resize(640, 520);
        m_screen->applyBackground(QImage(470, 600, QImage::Format_RGB32));
        QCoreApplication::processEvents();
        QuilloPainter *view = m_screen->painterView();
        drag(view, QPoint(view->width() / 5, view->height() / 4),
             QPoint(view->width() * 3 / 5, view->height() / 2));
        QList<QImage> drafts, renders;
        for (const QSize &window : {QSize(640, 520), QSize(1920, 1080)}) {
            m_frame->resize(window);
            QCoreApplication::processEvents();
            const QFuture<void> saved = m_screen->saveImageToDraft();
            QTRY_VERIFY_WITH_TIMEOUT(saved.isFinished(), 10000);
            const QList<DraftImage> stored = DraftRows::getAllDraftImages(DraftImageProvider::db()).result();
            QCOMPARE(stored.size(), 1);
            QImage draft;
            QVERIFY(draft.loadFromData(*DraftImage::decodePicture(*stored.at(0).image), "PNG"));
            drafts.append(draft.convertToFormat(QImage::Format_ARGB32));
            m_screen->imageButton()->click();
            auto *dialog = qobject_cast<RenderImageDialog *>(router()->currentPage());
            QTRY_COMPARE(dialog->state(), RenderImageDialog::State::ready);
            QImage render;
            QVERIFY(render.loadFromData(dialog->bytes(), "PNG"));
            renders.append(render.convertToFormat(QImage::Format_ARGB32));
            router()->back();
        }
        QCOMPARE(drafts.at(0).size(), QSize(1604, 2048));
        QCOMPARE(drafts.at(1).size(), drafts.at(0).size());
        QCOMPARE(drafts.at(1), drafts.at(0));
        QCOMPARE(renders.at(0).size(), QSize(1604, 2048));
        QCOMPARE(renders.at(1), renders.at(0));
    }

    // A draft saved with its layers reopens editable: its colour lies under
    // the page's lines and is part of the drawing (erased, covered, and the
    // starting state that undo returns to).
    void reopenedLayeredDraftIsEditable()
    {
        // A page of two black lines across the middle, transparent elsewhere.
        QImage page(400, 500, QImage::Format_ARGB32_Premultiplied);
        page.fill(Qt::transparent);
        {
            QPainter p(&page);
            p.fillRect(QRect(0, 240, 400, 6), Qt::black);
            p.fillRect(QRect(197, 0, 6, 500), Qt::black);
        }
        router()->to<QLabel>([] { return new QLabel("other"); }); // a route apart from the fixture's screen
        router()->to<PaintWidget>([page] { return new PaintWidget(new MemoryImageWidget(page), 77); });
        auto *first = qobject_cast<PaintWidget *>(router()->currentPage());
        first->applyBackground(QImage(400, 500, QImage::Format_RGB32));
        QCoreApplication::processEvents();
        first->controller()->setFreeStyleColor(QColor(0xFFFF0000));
        first->setFreeStyleStrokeWidth(40);
        QuilloPainter *view = first->painterView();
        // Red across the middle, over the horizontal line.
        drag(view, QPoint(view->width() / 8, view->height() * 243 / 500),
             QPoint(view->width() * 7 / 8, view->height() * 243 / 500));
        const QFuture<void> saved = first->saveImageToDraft();
        QTRY_VERIFY_WITH_TIMEOUT(saved.isFinished(), 10000);
        const std::optional<DraftImageLayers> layers = DraftImageProvider::db().getDraftLayers(77).result();
        QVERIFY(layers && layers->hasLayers());
        QVERIFY(!layers->pagePicture.isEmpty());
        QVERIFY(!layers->thumbnail.isEmpty());

        // Reopen it as the drafts tab does.
        auto opening = PaintContentLoader::readDraft(77);
        QTRY_VERIFY(opening.isFinished());
        QVERIFY(opening.result() && opening.result()->hasLayers());
        const DraftOpening draft = *opening.result();
        router()->to<QLabel>([] { return new QLabel("drafts"); });
        QWidget *drafts = router()->currentPage();
        router()->to<PaintWidget>([draft] { return new PaintWidget(draft); });
        auto *screen = qobject_cast<PaintWidget *>(router()->currentPage());
        QVERIFY(screen && screen != first);
        // Nothing can be drawn until the draft is in place.
        QVERIFY(!screen->painterView()->isEnabled());
        screen->applyBackground(QImage(400, 500, QImage::Format_RGB32));
        QTRY_VERIFY(screen->isContentReady());
        QVERIFY(screen->painterView()->isEnabled());
        QVERIFY(!screen->hasChanges());
        QVERIFY(!screen->undoButton()->isEnabled());
        view = screen->painterView();
        const QImage reopened = screen->document().renderPicture();
        const QSize size = screen->document().size;
        QCOMPARE(size, QSize(1638, 2048));
        // Where the red lies, just off the horizontal line; on that line the
        // page's black lies over the red.
        const int redY = size.height() * 243 / 500 + 40;
        const QPoint red(size.width() / 4, redY);
        const QPoint redRight(size.width() * 3 / 4, redY);
        QCOMPARE(reopened.pixel(red), 0xFFFF0000u);
        QCOMPARE(reopened.pixel(redRight), 0xFFFF0000u);
        QCOMPARE(reopened.pixel(size.width() / 4, size.height() * 243 / 500), qRgb(0, 0, 0));
        // On screen too, under the page's lines.
        QCOMPARE(view->grab().toImage().pixel(view->toViewCoordinates(red).toPoint()), 0xFFFF0000u);

        // Erase across the left red: cleared to white.
        screen->toggleFreeStyleErase();
        screen->setFreeStyleStrokeWidth(30);
        const QPoint left = view->toViewCoordinates(red).toPoint();
        drag(view, left + QPoint(0, -30), left + QPoint(0, 30));
        QCOMPARE(screen->document().renderPicture().pixel(red), qRgb(255, 255, 255));
        QCOMPARE(screen->document().renderPicture().pixel(redRight), 0xFFFF0000u);
        // Blue across the right red and the vertical line: visible over the
        // red, the line still on top.
        screen->selectDraw();
        screen->controller()->setFreeStyleColor(QColor(0xFF0000FF));
        const QPoint right = view->toViewCoordinates(redRight).toPoint();
        drag(view, right, view->toViewCoordinates(QPointF(size.width() * 3 / 8, redY)).toPoint());
        const QImage drawn = screen->document().renderPicture();
        QCOMPARE(drawn.pixel(redRight), 0xFF0000FFu);
        QCOMPARE(drawn.pixel(size.width() / 2, redY), qRgb(0, 0, 0));
        QCOMPARE(drawn.pixel(size.width() / 2 + 20, redY), 0xFF0000FFu);
        QVERIFY(screen->hasChanges());

        // Undo both: back to the reopened state, the colour kept.
        screen->undoButton()->click();
        screen->undoButton()->click();
        QVERIFY(!screen->undoButton()->isEnabled());
        QVERIFY(screen->redoButton()->isEnabled());
        QCOMPARE(screen->document().renderPicture(), reopened);
        QVERIFY(!screen->hasChanges());
        // Nothing changed: leaving asks nothing (the save's notice, if it
        // still shows, holds nothing back).
        screen->requestLeave();
        QVERIFY(!router()->isDialogOpen());
        QCOMPARE(router()->currentPage(), drafts);
    }

    // A small draft decodes in an instant, at times before its screen is
    // built to hear of it: every opening must still become drawable.
    void quicklyDecodedDraftBecomesDrawable()
    {
        QImage page(8, 8, QImage::Format_ARGB32);
        page.fill(Qt::transparent);
        QImage colour(8, 8, QImage::Format_ARGB32);
        colour.fill(Qt::green);
        DraftOpening draft;
        draft.id = 91;
        DraftImageLayers layers;
        layers.pagePicture = pngOf(page);
        layers.colourLayer = pngOf(colour);
        draft.layers = layers;
        for (int i = 0; i < 60; ++i) {
            auto screen = std::make_unique<PaintWidget>(draft);
            QTRY_VERIFY2_WITH_TIMEOUT(screen->isContentReady(), qPrintable(QString::number(i)), 2000);
            QVERIFY(screen->painterView()->isEnabled());
        }
    }

    // Closing the window while strokes are unsaved asks first; a save chosen
    // there completes before the window closes.
    void closingTheWindowAsksAndWaitsForTheSave_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("cancel") << "cancel";
        QTest::newRow("discard") << "discard";
        QTest::newRow("save") << "save";
    }
    void closingTheWindowAsksAndWaitsForTheSave()
    {
        QFETCH(QString, button);
        // Nothing drawn: the window closes at once.
        QVERIFY(m_frame->close());
        m_frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));

        m_screen->applyBackground(QImage(400, 400, QImage::Format_RGB32));
        drawStroke();
        QVERIFY(!m_frame->close());
        QVERIFY(m_frame->isVisible());
        QVERIFY(router()->isDialogOpen());
        QSignalSpy shown(m_frame->notices(), &NoticeService::noticeShown);
        router()->currentPage()->findChild<QPushButton *>(button)->click();
        if (button == "cancel") {
            QVERIFY(m_frame->isVisible());
            QVERIFY(!router()->isDialogOpen());
            QCOMPARE(m_screen->controller()->drawables().size(), 1);
            return;
        }
        if (button == "discard") {
            QVERIFY(!m_frame->isVisible());
            QVERIFY(DraftRows::getAllDraftImages(DraftImageProvider::db()).result().isEmpty());
            return;
        }
        // Held open until the draft is stored, then closed.
        QVERIFY(m_frame->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!m_frame->isVisible(), 10000);
        QCOMPARE(shown.count(), 1);
        QCOMPARE(DraftRows::getAllDraftImages(DraftImageProvider::db()).result().size(), 1);
        QVERIFY(DraftImageProvider::db().getDraftLayers(42).result()->hasLayers());
    }

    // The save's notice leaves the tools in sight and usable: the bottom bar
    // and the stroke panel are neither covered nor hidden while it shows.
    void saveNoticeLeavesTheToolsUsable()
    {
        m_screen->applyBackground(QImage(400, 400, QImage::Format_RGB32));
        drawStroke();
        QSignalSpy shown(m_frame->notices(), &NoticeService::noticeShown);
        QSignalSpy removed(m_frame->notices(), &NoticeService::noticeRemoved);
        m_screen->saveButton()->click();
        QVERIFY(shown.wait(10000));
        QCOMPARE(shown.at(0).at(0).toString(), QString("Saved changes successfully!"));
        QWidget *notice = m_frame->notices()->currentBar();
        QVERIFY(notice);
        // Once it has slid in, and still shown.
        QTRY_VERIFY(notice->findChildren<QPropertyAnimation *>().isEmpty());
        QVERIFY(m_frame->notices()->isBarShown());
        const QList<QWidget *> tools = {m_screen->undoButton(),   m_screen->redoButton(),
                                        m_screen->eraseButton(),  m_screen->drawButton(),
                                        m_screen->fillButton(),   m_screen->colourButton(),
                                        m_screen->strokeSlider(), m_screen->strokeLabel()};
        for (QWidget *tool : tools) {
            const QPoint centre = tool->mapTo(m_frame.get(), tool->rect().center());
            QCOMPARE(m_frame->childAt(centre), tool);
        }
        // A click where the undo button is reaches it.
        QCOMPARE(m_screen->controller()->drawables().size(), 1);
        QTest::mouseClick(
            m_frame->windowHandle(), Qt::LeftButton, {},
            m_screen->undoButton()->mapTo(m_frame.get(), m_screen->undoButton()->rect().center()));
        QCOMPARE(m_screen->controller()->drawables().size(), 0);
        QVERIFY(m_frame->notices()->isBarShown());
        // The tools look the same with the notice as without it.
        const QWidget *bottomBar = m_screen->undoButton()->parentWidget();
        const QRect toolArea =
            QRect(m_screen->strokePanel()->mapTo(m_frame.get(), QPoint(0, 0)),
                  m_screen->strokePanel()->size())
                .united(QRect(bottomBar->mapTo(m_frame.get(), QPoint(0, 0)), bottomBar->size()));
        const QImage withNotice = m_frame->grab(toolArea).toImage();
        QVERIFY(removed.wait(10000));
        QCOMPARE(m_frame->grab(toolArea).toImage(), withNotice);
    }

    void savingWithNothingDrawnStoresNothing()
    {
        QSignalSpy shown(m_frame->notices(), &NoticeService::noticeShown);
        m_screen->saveImageToDraft().waitForFinished();
        QTRY_COMPARE(shown.count(), 1);
        QCOMPARE(shown.at(0).at(0).toString(), QString("Nothing changes!"));
        // That notice passes by itself: a back request while it shows
        // leaves at once.
        QVERIFY(m_frame->notices()->isShowing());
        m_screen->requestLeave();
        QCOMPARE(router()->currentRouteName(), QString("/home"));
    }

    void renderDialogBeforeTheBackgroundShowsNotFound()
    {
        m_screen->imageButton()->click();
        QVERIFY(router()->isDialogOpen());
        auto *dialog = qobject_cast<RenderImageDialog *>(router()->currentPage());
        QVERIFY(dialog);
        QTRY_COMPARE(dialog->state(), RenderImageDialog::State::notFound);
    }

    void renderDialogShowsThePictureAndDownloads()
    {
        m_screen->applyBackground(QImage(300, 300, QImage::Format_RGB32));
        drawStroke();
        m_screen->imageButton()->click();
        auto *dialog = qobject_cast<RenderImageDialog *>(router()->currentPage());
        QTRY_COMPARE(dialog->state(), RenderImageDialog::State::ready);
        QImage picture;
        QVERIFY(picture.loadFromData(dialog->bytes(), "PNG"));
        QCOMPARE(picture.size(), m_screen->document().size);
        dialog->viewer()->zoomBy(50, QPointF(10, 10));
        QCOMPARE(dialog->viewer()->zoom(), 10.0);
        QSignalSpy shown(m_frame->notices(), &NoticeService::noticeShown);
        dialog->downloadButton()->click();
        QTRY_COMPARE(shown.count(), 1);
        QVERIFY(!dialog->isDownloading());
        QCOMPARE(shown.at(0).at(0).toString(), QString("Save image successfully!"));
        // The close button closes the notice first, then the dialog.
        dialog->closeButton()->click();
        QVERIFY(router()->isDialogOpen());
        QTRY_VERIFY(!m_frame->notices()->isBarShown());
        dialog->closeButton()->click();
        QVERIFY(!router()->isDialogOpen());
    }

    // The render brings the picture decoded with its file: the dialog shows
    // the picture the worker made (decoding nothing itself) and saves the
    // file, and the two are the same picture.
    void renderBringsThePictureDecodedWithItsFile()
    {
        m_screen->applyBackground(QImage(300, 300, QImage::Format_RGB32));
        drawStroke();
        const QFuture<RenderedPicture> render = DraftSaver::renderPicture(m_screen->document());
        RenderImageDialog dialog(render);
        QTRY_COMPARE(dialog.state(), RenderImageDialog::State::ready);
        const RenderedPicture picture = render.result();
        QCOMPARE(dialog.viewer()->image().cacheKey(), picture.image.cacheKey());
        QCOMPARE(dialog.bytes(), picture.png);
        QImage file;
        QVERIFY(file.loadFromData(picture.png, "PNG"));
        QCOMPARE(file.convertToFormat(QImage::Format_ARGB32),
                 picture.image.convertToFormat(QImage::Format_ARGB32));
        QCOMPARE(picture.image.size(), m_screen->document().size);
    }
};

QTEST_MAIN(TestPaintWidget)
#include "tst_paint_widget.moc"
