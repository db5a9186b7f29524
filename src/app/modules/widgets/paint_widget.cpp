#include "app/modules/widgets/paint_widget.h"

#include "app/common/ui_kit.h"
#include "app/common/util/app_logger.h"
#include "app/common/util/app_snackbar_util.h"
#include "app/helper/recent_colours.h"
#include "app/modules/home/views/widgets/render_image_dialog.h"
#include "app/modules/print/coloring_print.h"
#include "app/modules/widgets/memory_image_widget.h"
#include "app/modules/widgets/paint/colour_card.h"
#include "app/modules/widgets/paint/draft_saver.h"
#include "app/modules/widgets/paint/leave_guard.h"
#include "app/modules/widgets/paint/page_cursor.h"
#include "app/modules/widgets/paint/paint_body.h"
#include "app/modules/widgets/paint/paint_bottom_bar.h"
#include "app/modules/widgets/paint/paint_shortcuts.h"
#include "app/modules/widgets/paint/paint_top_bar.h"
#include "app/modules/widgets/paint/replace_draft_dialog.h"
#include "app/modules/widgets/paint/shortcut_list_dialog.h"
#include "app/modules/widgets/paint/stroke_width_panel.h"
#include "app/modules/widgets/paint/zoom_controls.h"
#include "framework/loading_overlay.h"
#include "framework/router.h"
#include "framework/translation_service.h"
#include "painter/controllers/painter_controller.h"
#include "painter/views/widgets/quillo_painter.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPromise>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {
// A page shown by a widget that is no page view (a plain label): always in
// place, its picture the label's.
class WidgetPageView : public PageView {
public:
    explicit WidgetPageView(QWidget *widget) : m_widget(widget) {}
    bool isPageReady() const override { return true; }
    QImage pagePicture() const override
    {
        // The cast gives null for a widget that is not a label and for one already deleted, since
        // the guarded pointer is then null. Both cases yield a null picture.
        const auto *label = qobject_cast<const QLabel *>(m_widget.data());
        return label ? label->pixmap().toImage() : QImage();
    }
    bool isPageStretched() const override
    {
        const auto *label = qobject_cast<const QLabel *>(m_widget.data());
        return label && label->hasScaledContents();
    }
    // A plain label is left to paint as it does; the request to multiply has no effect here.
    void setPageMultiplying(bool) override {}
    // A label is treated as a page that does not change, so the callback is dropped and the
    // returned connection is empty.
    QMetaObject::Connection onPageChanged(QObject *, std::function<void()>) override { return {}; }
    QObject *pageObject() override { return m_widget; }

private:
    // Guarded, because the adapter does not own the widget and may still be asked about it after
    // its deletion.
    QPointer<QWidget> m_widget;
};

// The view of what lies over a draft's strokes: its page picture, or its
// picture; decoded already by readDraft, or decoded now.
MemoryImageWidget *draftPictureView(const DraftOpening &draft)
{
    // The picture may be null here when it could not be read; the view is made all the same, so
    // the screen still opens.
    if (draft.decoded)
        return new MemoryImageWidget(draft.picture);
    return draft.hasLayers() ? MemoryImageWidget::fromPictureFile(draft.layers->pagePicture)
                             : MemoryImageWidget::fromDraftPicture(draft.pictureText);
}
} // namespace

// Starts a fresh page: the image widget comes from the caller and there is no draft to restore.
PaintWidget::PaintWidget(QWidget *pageImage, qint64 imageId, QWidget *parent)
    : PaintWidget(pageImage, ColoringPage::blank(imageId), parent)
{
}

// A draft that could not be shown in full opens with what did, says so in a
// notice, and is replaced by a save only once the user agrees (the session).
PaintWidget::PaintWidget(const DraftOpening &draft, QWidget *parent)
    : PaintWidget(draftPictureView(draft), ColoringPage::fromDraft(draft), parent)
{
}

// As the blank page above, with a source for the page's lines handed on to the session.
PaintWidget::PaintWidget(QWidget *pageImage, qint64 imageId, const PageLineSource &lines, QWidget *parent)
    : PaintWidget(pageImage, ColoringPage::blank(imageId, lines), parent)
{
}

PaintWidget::PaintWidget(const DraftOpening &draft, const PageLineSource &lines, QWidget *parent)
    : PaintWidget(draftPictureView(draft), ColoringPage::fromDraft(draft, lines), parent)
{
}

PaintWidget::PaintWidget(QWidget *pageImage, const ColoringPage &page, QWidget *parent)
    : QWidget(parent), m_pageImage(pageImage)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, UiKit::colours().screenBackground);
    setPalette(pal);

    auto *pageView = dynamic_cast<PageView *>(pageImage);
    if (!pageView) {
        m_pageAdapter = std::make_unique<WidgetPageView>(pageImage);
        pageView = m_pageAdapter.get();
    }
    // The page's lines multiply the drawing beneath them.
    pageView->setPageMultiplying(true);
    m_session = new ColoringSession(page, pageView, this);
    PainterController *controller = m_session->controller();

    m_topBar = new PaintTopBar(this);
    connect(m_topBar, &PaintTopBar::backRequested, this, &PaintWidget::requestLeave);
    connect(m_topBar, &PaintTopBar::renderRequested, this, &PaintWidget::renderAndDisplayImage);
    connect(m_topBar, &PaintTopBar::saveRequested, this, [this] { saveImageToDraft(); });
    m_print = new ColoringPrint(
        this, [this] { return document(); }, m_session->lineSource());
    connect(m_topBar, &PaintTopBar::printRequested, m_print, &ColoringPrint::print);
    connect(m_topBar, &PaintTopBar::exportRequested, m_print, &ColoringPrint::saveAs);
    connect(m_topBar, &PaintTopBar::shortcutsRequested, this, &PaintWidget::showShortcutList);

    // Made inside this screen (never as windows of their own), then placed
    // by the body.
    m_painter = new QuilloPainter(controller, m_pageImage, this);
    m_painter->setDocumentSize(m_session->documentSize());
    // Keys reach the view (the space bar pans while held) once it takes
    // input (updateInput); until then the screen holds the focus itself (a
    // window made active gives it back only to a widget that takes focus).
    setFocusPolicy(Qt::StrongFocus);
    // The zoom shows in the top bar, always.
    m_zoom = new ZoomControls(m_painter, this);
    m_topBar->setCentre(m_zoom);
    new PageCursor(m_painter);
    connect(m_session, &ColoringSession::documentSizeChanged, m_painter, &QuilloPainter::setDocumentSize);
    m_session->watchInput(m_painter);
    m_session->setFillTool(m_painter->fillTool());
    // Offered again in the colour dialog, in this run and the next.
    connect(m_painter, &QuilloPainter::colourUsed, this,
            [](const QColor &colour) { RecentColours::use(colour); });
    m_strokePanel = new StrokeWidthPanel(controller, this);
    connect(m_strokePanel, &StrokeWidthPanel::widthChosen, this, &PaintWidget::setFreeStyleStrokeWidth);
    connect(m_strokePanel, &StrokeWidthPanel::gapClosingChosen, controller,
            &PainterController::setFillGapClosing);
    connect(m_strokePanel, &StrokeWidthPanel::brushChosen, controller, &PainterController::setFreeStyleBrush);
    connect(m_strokePanel, &StrokeWidthPanel::insideLinesChosen, controller,
            &PainterController::setInsideLines);
    m_body = new PaintBody(m_painter, m_strokePanel, this);

    m_bottomBar = new PaintBottomBar(controller, this);
    connect(m_bottomBar, &PaintBottomBar::undoRequested, this, &PaintWidget::undo);
    connect(m_bottomBar, &PaintBottomBar::redoRequested, this, &PaintWidget::redo);
    connect(m_bottomBar, &PaintBottomBar::eraseRequested, this, &PaintWidget::toggleFreeStyleErase);
    connect(m_bottomBar, &PaintBottomBar::drawRequested, this, &PaintWidget::selectDraw);
    connect(m_bottomBar, &PaintBottomBar::fillRequested, this, &PaintWidget::selectFill);
    connect(m_bottomBar, &PaintBottomBar::moveRequested, this, &PaintWidget::selectMove);
    connect(m_bottomBar, &PaintBottomBar::colourRequested, this, &PaintWidget::colorPickerDialog);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_topBar);
    column->addWidget(m_body, 1);
    column->addWidget(m_bottomBar);
    installShortcuts();
    setTabOrder();
    retranslate();

    // Nothing is drawn until the page (and a draft's colour) is in place: a
    // save would lose the earlier drawing.
    updateInput();
    connect(m_session, &ColoringSession::contentReady, this, [this] {
        updateInput();
        emit contentReady();
    });
    connect(m_session, &ColoringSession::backgroundApplied, m_body, [this] {
        m_body->showBackgroundError(false);
        m_body->showPaintingArea();
        updateInput();
    });
    connect(m_session, &ColoringSession::backgroundFailed, m_body,
            [this] { m_body->showBackgroundError(true); });
    connect(m_body->retryButton(), &QToolButton::clicked, this, [this] {
        m_body->showBackgroundError(false);
        m_session->loadBackground();
    });
    m_session->loadBackground();
    // Leaving and closing the window ask first when something is unsaved.
    LeaveGuard::instance().guard(this);
}

// Left to Qt, the children would be deleted in list order, and the session was created before the
// body. Deleting both by hand keeps the controller alive while the painter view is torn down.
PaintWidget::~PaintWidget()
{
    // dispose: the painter view goes first, then the session's controller
    // it shows.
    delete m_body;
    m_body = nullptr;
    delete m_session;
}

QWidget *PaintWidget::renderCaptureBoundary() const
{
    return m_body->region();
}
QWidget *PaintWidget::draftCaptureBoundary() const
{
    return m_painter;
}
QToolButton *PaintWidget::undoButton() const
{
    return m_bottomBar->undoButton();
}
QToolButton *PaintWidget::redoButton() const
{
    return m_bottomBar->redoButton();
}
QToolButton *PaintWidget::eraseButton() const
{
    return m_bottomBar->eraseButton();
}
QToolButton *PaintWidget::drawButton() const
{
    return m_bottomBar->drawButton();
}
QToolButton *PaintWidget::fillButton() const
{
    return m_bottomBar->fillButton();
}
QToolButton *PaintWidget::moveButton() const
{
    return m_bottomBar->moveButton();
}
QToolButton *PaintWidget::colourButton() const
{
    return m_bottomBar->colourButton();
}
QToolButton *PaintWidget::imageButton() const
{
    return m_topBar->imageButton();
}
QToolButton *PaintWidget::saveButton() const
{
    return m_topBar->saveButton();
}
QToolButton *PaintWidget::backButton() const
{
    return m_topBar->backButton();
}
QWidget *PaintWidget::strokePanel() const
{
    return m_strokePanel;
}
QSlider *PaintWidget::strokeSlider() const
{
    return m_strokePanel->slider();
}
QSlider *PaintWidget::gapSlider() const
{
    return m_strokePanel->gapSlider();
}
QLabel *PaintWidget::strokeLabel() const
{
    return m_strokePanel->label();
}

void PaintWidget::installShortcuts()
{
    PaintShortcuts::install(this, [this](PaintCommand command) {
        switch (command) {
        case PaintCommand::draw:
            return selectDraw();
        case PaintCommand::fill:
            return selectFill();
        case PaintCommand::erase:
            return toggleFreeStyleErase();
        case PaintCommand::move:
            return selectMove();
        case PaintCommand::insideLines:
            return controller()->setInsideLines(!controller()->insideLines());
        case PaintCommand::thinner:
            return changeStrokeWidth(-1);
        case PaintCommand::thicker:
            return changeStrokeWidth(+1);
        case PaintCommand::undo:
            return undo();
        case PaintCommand::redo:
            return redo();
        case PaintCommand::zoomFit:
            return m_painter->fitToWindow();
        case PaintCommand::zoomActual:
            return m_painter->showActualSize();
        case PaintCommand::zoomIn:
            return m_painter->zoomIn();
        case PaintCommand::zoomOut:
            return m_painter->zoomOut();
        case PaintCommand::save:
            saveImageToDraft();
            return;
        case PaintCommand::saveAs:
            return m_print->saveAs();
        case PaintCommand::print:
            m_print->print();
            return;
        case PaintCommand::shortcuts:
            return showShortcutList();
        case PaintCommand::leave:
            return requestLeave();
        }
    });
}

void PaintWidget::setTabOrder()
{
    // The top bar, the page, the tools, then the panel.
    QList<QWidget *> order{m_topBar->backButton()};
    order += m_zoom->controls();
    order += {m_topBar->imageButton(), m_topBar->saveButton(), m_topBar->printButton(),
              m_topBar->moreButton(), m_painter};
    order += m_bottomBar->controls();
    order += m_strokePanel->controls();
    order << m_body->retryButton();
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));
}

void PaintWidget::retranslate()
{
    setAccessibleName(tr_("coloringPage"));
    m_painter->setAccessibleName(tr_("coloringPage"));
    m_painter->setAccessibleDescription(tr_("pageCursorHelp"));
}

void PaintWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void PaintWidget::updateInput()
{
    // No drawing until the page (and a draft's colour) is in place.
    m_painter->setEnabled(isContentReady());
    // The page takes the focus once it shows (with the background) and
    // takes input.
    if (isContentReady() && m_painter->isVisibleTo(this) && focusProxy() != m_painter) {
        // The focus the screen held goes to the page; the screen is no stop
        // of its own any more.
        const bool held = hasFocus() || (window() && window()->focusWidget() == this);
        // (A policy set with a proxy in place would be the proxy's.)
        setFocusPolicy(Qt::NoFocus);
        setFocusProxy(m_painter);
        // Setting a proxy moves it in the focus chain: put it back.
        setTabOrder();
        if (held)
            m_painter->setFocus(Qt::OtherFocusReason);
    }
}

void PaintWidget::applyBackground(const QImage &image)
{
    m_session->applyBackground(image);
}

void PaintWidget::selectDraw()
{
    controller()->setFreeStyleMode(FreeStyleMode::draw);
}

void PaintWidget::selectFill()
{
    controller()->setFreeStyleMode(FreeStyleMode::fill);
}

void PaintWidget::selectMove()
{
    controller()->setFreeStyleMode(FreeStyleMode::none);
}

void PaintWidget::changeStrokeWidth(int steps)
{
    // The slider's even widths, from wherever the width is now.
    const double now = controller()->freeStyleStrokeWidth();
    const double even = steps > 0 ? std::floor(now / 2.0) * 2.0 : std::ceil(now / 2.0) * 2.0;
    controller()->setFreeStyleStrokeWidth(std::clamp(even + 2.0 * steps, 2.0, 40.0));
}

void PaintWidget::showShortcutList()
{
    Router *router = Router::instance();
    if (!router)
        return;
    auto *list = new ShortcutListDialog;
    connect(list, &ShortcutListDialog::closeRequested, list, [list] {
        if (Router *r = Router::instance())
            r->closeDialog(list);
    });
    router->openDialog(list);
}

// Pressing twice does not restore the earlier tool: from draw, the first press gives erase and the
// second gives none, which also hides the stroke panel.
void PaintWidget::toggleFreeStyleErase()
{
    controller()->setFreeStyleMode(
        controller()->freeStyleMode() == FreeStyleMode::erase ? FreeStyleMode::none : FreeStyleMode::erase);
}

void PaintWidget::setFreeStyleStrokeWidth(double value)
{
    controller()->setFreeStyleStrokeWidth(value);
}

// The bars follow the controller's history signal, sent once both queues
// have settled: nothing to read again here.
void PaintWidget::undo()
{
    controller()->undo();
}

void PaintWidget::redo()
{
    controller()->redo();
}

void PaintWidget::colorPickerDialog()
{
    const int available = window() ? window()->height() : height();
    auto *card = new ColourCard(controller()->freeStyleColor(), available);
    QPointer<PaintWidget> self(this);
    connect(card, &ColourCard::colourPicked, this, [self](const QColor &c) {
        if (self)
            self->controller()->setFreeStyleColor(c);
    });
    connect(card, &ColourCard::closeRequested, this, [self, card] {
        // Back to a tool that uses the colour: draw, or fill when filling.
        if (self && self->controller()->freeStyleMode() != FreeStyleMode::fill)
            self->controller()->setFreeStyleMode(FreeStyleMode::draw);
        // This dialog, even while a notice shows.
        if (Router *r = Router::instance())
            r->closeDialog(card);
    });
    if (Router *r = Router::instance())
        r->openDialog(card);
}

// Shared by the back button, Escape and Alt+Left, so each of them passes through the same guard.
void PaintWidget::requestLeave()
{
    LeaveGuard::instance().requestLeave(this);
}

void PaintWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The keys work at once: focus within the screen (on the page, once it
    // is in place).
    QWidget *focus = QApplication::focusWidget();
    // Focus already on this screen or a child is left where it is; otherwise setFocus passes it to
    // the painter, the focus proxy.
    if (!focus || (focus != this && !isAncestorOf(focus)))
        setFocus();
}

PaintDocument PaintWidget::document() const
{
    return m_session->document();
}

// Ends in one of three ways. Without changes it shows a notice and returns a finished future;
// without need for consent it returns the future of the save itself; otherwise it returns one that
// the answer to the question finishes.
QFuture<void> PaintWidget::saveImageToDraft()
{
    if (!hasChanges()) {
        if (LoadingOverlay *overlay = LoadingOverlay::instance())
            overlay->showOverlay();
        AppSnackBarUtil::customSnackBar(tr_("noChangeMessage"), AppSnackBarUtil::infoOutlineRoundedIcon(),
                                        QColor::fromRgba(AppSnackBarUtil::infoColor));
        if (LoadingOverlay *overlay = LoadingOverlay::instance())
            overlay->dismiss();
        return QtFuture::makeReadyFuture();
    }
    if (!m_session->storeNeedsConsent())
        return storeDraft();
    // Finished by the answer: once the save is stored, or at once when the
    // user keeps the stored draft (or the question goes unanswered).
    auto answered = std::make_shared<QPromise<void>>();
    // Shared, because std::function needs callables that can be copied and QPromise can only be
    // moved. If both callbacks are dropped without an answer, destroying the last copy cancels and
    // finishes the future, so a waiter is not left hanging.
    answered->start();
    QPointer<PaintWidget> self(this);
    confirmReplace(
        [self, answered] {
            // The screen may be gone by the time the answer comes. Nothing can be stored then, but
            // the promise is still finished.
            if (!self) {
                answered->finish();
                return;
            }
            // The continuation runs in the saver's context and not this screen's, so deleting the
            // screen during the save does not keep the promise from being finished.
            self->storeDraft().then(&DraftSaver::instance(), [answered] { answered->finish(); });
        },
        [answered] { answered->finish(); });
    return answered->future();
}

// Asks before a stored draft is replaced and calls one of the two functions with the answer. It
// returns at once; the answer arrives later through the card's signals.
void PaintWidget::confirmReplace(std::function<void()> replace, std::function<void()> cancel)
{
    Router *router = Router::instance();
    // With no router the question cannot be shown, which counts as a refusal: the stored draft
    // stays.
    if (!router) {
        cancel();
        return;
    }
    auto *card = new ReplaceDraftDialog;
    // The question closes first (even under a notice), then the answer acts.
    auto answer = [card](const std::function<void()> &then) {
        if (Router *r = Router::instance())
            r->closeDialog(card);
        then();
    };
    // The card is the context here, so an answer is still handled if the screen has gone; the
    // callbacks must check for that themselves.
    connect(card, &ReplaceDraftDialog::replaced, card, [answer, replace] { answer(replace); });
    connect(card, &ReplaceDraftDialog::cancelled, card, [answer, cancel] { answer(cancel); });
    router->openDialog(card);
    // Keeping the stored draft is the choice a stray Enter makes.
    card->cancelButton()->setFocus();
}

// Stores without asking, so callers settle consent first. The class name is the run-time one, so a
// subclass with its own Q_OBJECT reports its own name.
QFuture<void> PaintWidget::storeDraft()
{
    return m_session->store(QString::fromLatin1(metaObject()->className()), AppLogger::textForm(this));
}

void PaintWidget::renderAndDisplayImage()
{
    // The document is a value taken at this moment, so strokes added later do not alter the
    // picture being rendered for the dialog.
    if (Router *r = Router::instance())
        r->openDialog(new RenderImageDialog(DraftSaver::renderPicture(document())));
}
