#include "app/modules/widgets/paint_widget.h"

#include "app/common/ui_kit.h"
#include "app/common/util/app_logger.h"
#include "app/common/util/app_snackbar_util.h"
#include "app/helper/recent_colours.h"
#include "app/helper/tool_preferences.h"
#include "app/modules/home/views/widgets/render_image_dialog.h"
#include "app/modules/recovery/recovery_journal.h"
#include "app/modules/widgets/memory_image_widget.h"
#include "app/modules/widgets/network_image_view.h"
#include "app/modules/widgets/paint/colour_card.h"
#include "app/modules/widgets/paint/draft_saver.h"
#include "app/modules/widgets/paint/leave_dialog.h"
#include "app/modules/widgets/paint/page_line_analysis.h"
#include "app/modules/widgets/paint/paint_body.h"
#include "app/modules/widgets/paint/paint_bottom_bar.h"
#include "app/modules/widgets/paint/paint_style.h"
#include "app/modules/widgets/paint/paint_top_bar.h"
#include "app/modules/widgets/paint/replace_draft_dialog.h"
#include "app/modules/widgets/paint/stroke_width_panel.h"
#include "framework/loading_overlay.h"
#include "framework/notice_service.h"
#include "framework/router.h"
#include "framework/translation_service.h"
#include "logging/log_categories.h"
#include "painter/controllers/drawables/background/image_background_drawable.h"
#include "painter/controllers/drawables/image/image_drawable.h"
#include "painter/controllers/painter_controller.h"
#include "painter/controllers/settings/painter_settings.h"
#include "painter/views/widgets/quillo_painter.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPromise>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Whether the page view has its picture, or will tell when it has.
bool pageViewReady(QWidget *view)
{
    if (auto *memory = qobject_cast<MemoryImageWidget *>(view))
        return memory->isReady();
    return true;
}

// The view of what lies over a draft's strokes: its page picture, or its
// picture; decoded already by readDraft, or decoded now.
MemoryImageWidget *draftPictureView(const DraftOpening &draft)
{
    if (draft.decoded)
        return new MemoryImageWidget(draft.picture);
    return draft.hasLayers() ? MemoryImageWidget::fromPictureFile(draft.layers->pagePicture)
                             : MemoryImageWidget::fromDraftPicture(draft.pictureText);
}
} // namespace

PaintWidget::PaintWidget(QWidget *pageImage, qint64 imageId, QWidget *parent)
    : PaintWidget(pageImage, imageId, pageViewReady(pageImage), parent)
{
}

PaintWidget::PaintWidget(const DraftOpening &draft, QWidget *parent)
    : PaintWidget(draftPictureView(draft), draft.id, false, parent)
{
    noteUnshown(draft.loss);
    if (!draft.decoded) {
        // Decoded here: a picture that does not read is found out here too.
        auto *view = qobject_cast<MemoryImageWidget *>(m_pageImage.data());
        const auto loss = draft.hasLayers() ? DraftOpening::Loss::Some : DraftOpening::Loss::All;
        auto check = [this, view, loss] {
            if (view && view->hasFailed())
                noteUnshown(loss);
        };
        if (view && view->isReady())
            check();
        else if (view)
            connect(view, &MemoryImageWidget::ready, this, check);
    }
    if (!draft.hasLayers())
        return;
    // A page picture that did not read is not kept: the next save stores
    // the page as the screen has it.
    if (!draft.decoded || !draft.picture.isNull()) {
        m_pageFile = draft.layers->pagePicture;
        m_journal->setPagePicture(m_pageFile);
    }
    m_colourLayerFile = draft.layers->colourLayer;
    m_layerReady = false;
    updateInput();
    if (draft.decoded) {
        // In place from the event loop, as a layer decoded here would be:
        // whoever built the screen hears contentReady.
        QMetaObject::invokeMethod(
            this, [this, layer = draft.colourLayer] { applyColourLayer(layer); }, Qt::QueuedConnection);
        return;
    }
    connect(m_loader, &PaintContentLoader::colourLayerDecoded, this, &PaintWidget::applyColourLayer);
    m_loader->decodeColourLayer(draft.layers->colourLayer);
}

PaintWidget::PaintWidget(QWidget *pageImage, qint64 imageId, bool pageReady, QWidget *parent)
    : QWidget(parent), m_pageImage(pageImage), m_imageId(imageId), m_pageReady(pageReady)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, UiKit::colours().screenBackground);
    setPalette(pal);
    setFocusPolicy(Qt::StrongFocus);

    // initState: the tools as last set (at first draw mode, colour
    // 0xFF0284C7, width 5.0), zoom 1 to 5, no drawables, no background.
    m_controller = PainterController::fromValue(
        PainterControllerValue(PainterSettings::create()->copyWith(ToolPreferences::stored()), {}));
    PainterController *controller = m_controller.get();
    ToolPreferences::follow(controller);

    m_topBar = new PaintTopBar(this);
    connect(m_topBar, &PaintTopBar::backRequested, this, &PaintWidget::requestLeave);
    connect(m_topBar, &PaintTopBar::renderRequested, this, &PaintWidget::renderAndDisplayImage);
    connect(m_topBar, &PaintTopBar::saveRequested, this, [this] { saveImageToDraft(); });

    // Made inside this screen (never as windows of their own), then placed
    // by the body.
    m_painter = new QuilloPainter(controller, m_pageImage, this);
    // Unsaved strokes outlive the process: offered back at the next start.
    m_journal = new RecoveryJournal(controller, imageId, this);
    m_journal->watchInput(m_painter);
    m_journal->setPageImageSource([this] { return pagePicture(nullptr); });
    // Offered again in the colour dialog, in this run and the next.
    connect(m_painter, &QuilloPainter::colourUsed, this,
            [](const QColor &colour) { RecentColours::use(colour); });
    m_strokePanel = new StrokeWidthPanel(controller, this);
    connect(m_strokePanel, &StrokeWidthPanel::widthChosen, this, &PaintWidget::setFreeStyleStrokeWidth);
    connect(m_strokePanel, &StrokeWidthPanel::gapClosingChosen, controller,
            &PainterController::setFillGapClosing);
    m_body = new PaintBody(m_painter, m_strokePanel, this);

    m_bottomBar = new PaintBottomBar(controller, this);
    connect(m_bottomBar, &PaintBottomBar::undoRequested, this, &PaintWidget::undo);
    connect(m_bottomBar, &PaintBottomBar::redoRequested, this, &PaintWidget::redo);
    connect(m_bottomBar, &PaintBottomBar::eraseRequested, this, &PaintWidget::toggleFreeStyleErase);
    connect(m_bottomBar, &PaintBottomBar::drawRequested, this, &PaintWidget::toggleFreeStyleDraw);
    connect(m_bottomBar, &PaintBottomBar::fillRequested, this, &PaintWidget::toggleFill);
    connect(m_bottomBar, &PaintBottomBar::colourRequested, this, &PaintWidget::colorPickerDialog);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_topBar);
    column->addWidget(m_body, 1);
    column->addWidget(m_bottomBar);
    installShortcuts();

    if (!m_pageReady) {
        // A draft's picture decodes off the UI thread: until it is in place
        // nothing is drawn (a save would lose the earlier drawing). A small
        // picture may have been decoded, and `ready` sent, before this
        // screen existed to hear it.
        if (auto *memory = qobject_cast<MemoryImageWidget *>(m_pageImage.data())) {
            if (memory->isReady())
                m_pageReady = true;
            else
                connect(memory, &MemoryImageWidget::ready, this, &PaintWidget::setPageReady);
        }
    }
    updateInput();
    // The page's lines multiply the drawing beneath them. A catalog page's
    // picture arrives later: the fill's analysis starts then.
    if (auto *network = qobject_cast<NetworkImageView *>(m_pageImage.data())) {
        network->setMultiplying(true);
        connect(network, &NetworkImageView::stateChanged, this, &PaintWidget::startLineAnalysis);
    }
    if (auto *memory = qobject_cast<MemoryImageWidget *>(m_pageImage.data()))
        memory->setMultiplying(true);

    m_loader = new PaintContentLoader(this);
    connect(m_loader, &PaintContentLoader::backgroundLoaded, this, &PaintWidget::applyBackground);
    connect(m_loader, &PaintContentLoader::backgroundFailed, this, [this](const QString &error) {
        qCWarning(lcColoring).noquote()
            << AppLogger::errorLine(this, QStringLiteral("initBackground - error: ") + error);
        // A background already in place (installed meanwhile) stays usable.
        if (!m_backgroundImage)
            m_body->showBackgroundError(true);
    });
    connect(m_body->retryButton(), &QToolButton::clicked, this, [this] {
        m_body->showBackgroundError(false);
        m_loader->loadBackground();
    });
    // Without a background the painting area takes the page's proportions;
    // one installed meanwhile stays.
    connect(m_loader, &PaintContentLoader::plainBackgroundReady, this, [this](const QImage &image) {
        if (!m_backgroundImage)
            applyBackground(image);
    });
    auto offerPageSize = [this] { m_loader->setPageSize(pagePicture(nullptr).size()); };
    if (auto *network = qobject_cast<NetworkImageView *>(m_pageImage.data()))
        connect(network, &NetworkImageView::stateChanged, m_loader, offerPageSize);
    if (auto *memory = qobject_cast<MemoryImageWidget *>(m_pageImage.data()))
        connect(memory, &MemoryImageWidget::ready, m_loader, offerPageSize);
    offerPageSize();
    m_loader->loadBackground();
}

PaintWidget::~PaintWidget()
{
    // dispose: the painter view goes first, then the controller it shows.
    delete m_body;
    m_body = nullptr;
    if (m_controller)
        m_controller->dispose();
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
    auto add = [this](const QKeySequence &keys, auto slot) {
        auto *s = new QShortcut(keys, this, slot);
        s->setContext(Qt::WidgetWithChildrenShortcut);
    };
    add(QKeySequence::Undo, [this] { undo(); });
    add(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), [this] { redo(); });
    add(QKeySequence(Qt::CTRL | Qt::Key_Y), [this] { redo(); });
    add(QKeySequence(Qt::CTRL | Qt::Key_S), [this] { saveImageToDraft(); });
    add(QKeySequence(Qt::Key_E), [this] { toggleFreeStyleErase(); });
    add(QKeySequence(Qt::Key_B), [this] { toggleFreeStyleDraw(); });
    add(QKeySequence(Qt::Key_F), [this] { toggleFill(); });
    add(QKeySequence(Qt::Key_Escape), [this] { requestLeave(); });
    add(QKeySequence(Qt::ALT | Qt::Key_Left), [this] { requestLeave(); });
}

void PaintWidget::updateInput()
{
    // No drawing until the page (and a draft's colour) is in place.
    m_painter->setEnabled(isContentReady());
}

void PaintWidget::setPageReady()
{
    m_pageReady = true;
    updateInput();
    startLineAnalysis();
    if (isContentReady())
        emit contentReady();
}

void PaintWidget::startLineAnalysis()
{
    const QSize size = m_painter->documentSize().toSize();
    if (!m_pageReady || size.isEmpty() || size == m_analysedSize)
        return;
    PaintDocument page;
    page.size = size;
    page.pagePicture = pagePicture(&page.pageStretched);
    if (page.pagePicture.isNull())
        return;
    m_analysedSize = size;
    m_painter->fillTool()->setPendingAnalysis(
        PageLineAnalysis::forPage(m_imageId, page.pagePicture, page.pageRect(), size));
}

void PaintWidget::applyColourLayer(const QImage &layer)
{
    if (!layer.isNull()) {
        // The draft's document: the colour layer's size. Its colour is the
        // drawing's starting state, outside the history.
        m_layerSize = layer.size();
        m_painter->setDocumentSize(QSizeF(m_layerSize));
        m_startDrawables = {
            std::make_shared<const ImageDrawable>(layer, QRectF(QPointF(0, 0), QSizeF(m_layerSize)))};
        m_controller->setValue(m_controller->value().copyWith(nullptr, m_startDrawables));
        m_journal->setBaseLayer(m_colourLayerFile);
    } else {
        qCWarning(lcColoring).noquote() << AppLogger::errorLine(
            this, QStringLiteral("reopen - error: the draft's colour layer is unreadable"));
        noteUnshown(DraftOpening::Loss::Some);
    }
    m_layerReady = true;
    updateInput();
    startLineAnalysis();
    if (isContentReady())
        emit contentReady();
}

void PaintWidget::noteUnshown(DraftOpening::Loss loss)
{
    if (loss == DraftOpening::Loss::None || m_confirmReplace)
        return;
    m_confirmReplace = true;
    AppSnackBarUtil::errorSnackBar(
        tr_(loss == DraftOpening::Loss::All ? "draftUnreadable" : "draftSomeUnreadable"));
}

void PaintWidget::applyBackground(const QImage &image)
{
    m_backgroundImage = image;
    m_body->showBackgroundError(false);
    // The drawing's page space: the painting area's proportions at working
    // size, unless a reopened draft brought its own.
    if (m_layerSize.isEmpty())
        m_painter->setDocumentSize(PaintDocument::workingSize(image.size()));
    m_controller->setBackground(std::make_shared<const ImageBackgroundDrawable>(image));
    m_body->setAreaProportions(image.size());
    startLineAnalysis();
}

bool PaintWidget::hasChanges() const
{
    return m_controller->value().drawables() != m_startDrawables;
}

void PaintWidget::toggleFreeStyleDraw()
{
    m_controller->setFreeStyleMode(FreeStyleMode::draw);
}

void PaintWidget::toggleFill()
{
    m_controller->setFreeStyleMode(FreeStyleMode::fill);
}

void PaintWidget::toggleFreeStyleErase()
{
    m_controller->setFreeStyleMode(
        m_controller->freeStyleMode() == FreeStyleMode::erase ? FreeStyleMode::none : FreeStyleMode::erase);
}

void PaintWidget::setFreeStyleStrokeWidth(double value)
{
    m_controller->setFreeStyleStrokeWidth(value);
}

// The bars follow the controller's history signal, sent once both queues
// have settled: nothing to read again here.
void PaintWidget::undo()
{
    m_controller->undo();
}

void PaintWidget::redo()
{
    m_controller->redo();
}

void PaintWidget::colorPickerDialog()
{
    const int available = window() ? window()->height() : height();
    auto *card = new ColourCard(m_controller->freeStyleColor(), available);
    QPointer<PaintWidget> self(this);
    connect(card, &ColourCard::colourPicked, this, [self](const QColor &c) {
        if (self)
            self->m_controller->setFreeStyleColor(c);
    });
    connect(card, &ColourCard::closeRequested, this, [self] {
        // Back to a tool that uses the colour: draw, or fill when filling.
        if (self && self->m_controller->freeStyleMode() != FreeStyleMode::fill)
            self->m_controller->setFreeStyleMode(FreeStyleMode::draw);
        if (Router *r = Router::instance())
            r->back();
    });
    if (Router *r = Router::instance())
        r->openDialog(card);
}

void PaintWidget::requestLeave()
{
    Router *router = Router::instance();
    if (!router)
        return;
    if (hasChanges()) {
        openLeaveDialog(false);
        return;
    }
    // A shown notice is closed first, as by any back; then the screen goes
    // and the user is where they came from.
    const NoticeService *notices = NoticeService::instance();
    if (notices && notices->isBarShown())
        router->back();
    else
        router->leave(this);
}

void PaintWidget::openLeaveDialog(bool closing)
{
    auto *card = new LeaveDialog;
    connect(card, &LeaveDialog::cancelled, card, [] {
        if (Router *r = Router::instance())
            r->back();
    });
    QPointer<PaintWidget> self(this);
    QPointer<QWidget> window = this->window();
    // Discard and save close this screen and its dialog: the user is back
    // where they came from (the tab, book or search as they left it), and
    // nothing of the screen is kept. When the window is being closed, they
    // close it instead (a save first completes).
    QPointer<LeaveDialog> shown(card);
    auto leave = [self, window, closing, shown] {
        if (closing) {
            if (self)
                self->m_closeConfirmed = true;
            if (Router *r = Router::instance())
                r->closeDialog(shown);
            if (window)
                window->close();
            return;
        }
        if (Router *r = Router::instance()) {
            if (self)
                r->leave(self);
            else
                r->offAllAndToNamed(QStringLiteral("/home"));
        }
    };
    connect(card, &LeaveDialog::discarded, card, [self, leave] {
        if (self)
            self->m_journal->discard();
        leave();
    });
    connect(card, &LeaveDialog::saved, card, [self, card, leave] {
        if (self && self->m_confirmReplace) {
            // The question takes the leave dialog's place; cancelling it
            // stays on the screen.
            if (Router *r = Router::instance())
                r->closeDialog(card);
            self->confirmReplace(
                [self, leave] {
                    if (self)
                        self->storeDraft();
                    leave();
                },
                [] {});
            return;
        }
        if (self)
            self->saveImageToDraft(); // not waited for; its document is taken before it returns
        leave();
    });
    if (Router *r = Router::instance())
        r->openDialog(card);
    card->saveButton()->setFocus();
}

void PaintWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The keys work at once: focus within the screen.
    QWidget *focus = QApplication::focusWidget();
    if (!focus || (focus != this && !isAncestorOf(focus)))
        setFocus();
    // Closing the window asks first, like leaving the screen.
    if (window() != m_watchedWindow) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = window();
        if (m_watchedWindow && m_watchedWindow != this)
            m_watchedWindow->installEventFilter(this);
    }
}

bool PaintWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedWindow && event->type() == QEvent::Close && !m_closeConfirmed && hasChanges()) {
        Router *router = Router::instance();
        // Once: a leave dialog already open stays the one answer.
        if (router && !router->isDialogOpen())
            openLeaveDialog(true);
        if (router) {
            event->ignore();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QImage PaintWidget::pagePicture(bool *stretched) const
{
    if (stretched)
        *stretched = false;
    if (auto *network = qobject_cast<NetworkImageView *>(m_pageImage.data()))
        return network->state() == NetworkImageView::State::Ready ? network->image() : QImage();
    if (auto *memory = qobject_cast<MemoryImageWidget *>(m_pageImage.data()))
        return memory->image();
    if (auto *label = qobject_cast<QLabel *>(m_pageImage.data())) {
        if (stretched)
            *stretched = label->hasScaledContents();
        return label->pixmap().toImage();
    }
    return {};
}

PaintDocument PaintWidget::document() const
{
    PaintDocument document;
    if (!m_backgroundImage)
        return document;
    document.size = m_painter->documentSize().toSize();
    document.drawables = m_controller->drawables();
    document.pagePicture = pagePicture(&document.pageStretched);
    return document;
}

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
    if (!m_confirmReplace)
        return storeDraft();
    // Finished by the answer: once the save is stored, or at once when the
    // user keeps the stored draft (or the question goes unanswered).
    auto answered = std::make_shared<QPromise<void>>();
    answered->start();
    QPointer<PaintWidget> self(this);
    confirmReplace(
        [self, answered] {
            if (!self) {
                answered->finish();
                return;
            }
            self->storeDraft().then(&DraftSaver::instance(), [answered] { answered->finish(); });
        },
        [answered] { answered->finish(); });
    return answered->future();
}

void PaintWidget::confirmReplace(std::function<void()> replace, std::function<void()> cancel)
{
    Router *router = Router::instance();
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
    connect(card, &ReplaceDraftDialog::replaced, card, [answer, replace] { answer(replace); });
    connect(card, &ReplaceDraftDialog::cancelled, card, [answer, cancel] { answer(cancel); });
    router->openDialog(card);
    // Keeping the stored draft is the choice a stray Enter makes.
    card->cancelButton()->setFocus();
}

QFuture<void> PaintWidget::storeDraft()
{
    // The document is taken now, so the screen may go as soon as this
    // returns (the leave dialog's save releases it).
    DraftSaver::Job job;
    job.id = m_imageId;
    job.document = document();
    job.pageFile = m_pageFile;
    job.writerClass = QString::fromLatin1(metaObject()->className());
    job.writerText = AppLogger::textForm(this);
    QFuture<bool> saving = DraftSaver::instance().save(job);
    // What is stored is what the screen now holds: leaving asks again only
    // once something else is drawn (or a save failed). The saver outlives
    // this screen, so it is the continuation's context. A future takes one
    // continuation: the caller's goes after this one.
    QPointer<PaintWidget> self(this);
    return saving.then(&DraftSaver::instance(), [self, saved = job.document.drawables](bool stored) {
        if (stored && self) {
            self->m_startDrawables = saved;
            // The stored draft is now what the screen shows.
            self->m_confirmReplace = false;
        }
    });
}

void PaintWidget::renderAndDisplayImage()
{
    if (Router *r = Router::instance())
        r->openDialog(new RenderImageDialog(DraftSaver::renderPicture(document())));
}
