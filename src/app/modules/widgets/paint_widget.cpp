#include "app/modules/widgets/paint_widget.h"

#include "app/common/icons.h"
#include "app/common/util/app_logger.h"
#include "app/common/util/app_snackbar_util.h"
#include "app/data/models/draft_image.h"
#include "app/modules/home/views/widgets/render_image_dialog.h"
#include "app/modules/widgets/colour_picker/colour_picker.h"
#include "app/modules/widgets/memory_image_widget.h"
#include "app/modules/widgets/network_image_view.h"
#include "app/modules/widgets/paint/draft_saver.h"
#include "app/modules/widgets/paint/paint_document.h"
#include "app/providers/draft_image_provider.h"
#include "config/catalog_origin.h"
#include "framework/loading_overlay.h"
#include "framework/notice_service.h"
#include "framework/router.h"
#include "framework/translation_service.h"
#include "painter/controllers/drawables/background/image_background_drawable.h"
#include "painter/controllers/painter_controller.h"
#include "painter/controllers/settings/painter_settings.h"
#include "painter/views/widgets/quillo_painter.h"
#include "platform/network_image_loader.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QShortcut>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcPaint, "kelvory.coloring", QtWarningMsg)

namespace {
const QColor kBlack87(0, 0, 0, 0xDE);
const QColor kBlack54(0, 0, 0, 0x8A);
const QColor kBarColor(0xFFFAFAFA);
const QColor kDarkButton(0xFF52525B);

// The stroke panel: white at 54 % with rounded top corners.
class StrokePanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        const QRectF r = rect();
        path.moveTo(r.bottomLeft());
        path.lineTo(r.left(), r.top() + 24);
        path.quadTo(r.topLeft(), QPointF(r.left() + 24, r.top()));
        path.lineTo(r.right() - 24, r.top());
        path.quadTo(r.topRight(), QPointF(r.right(), r.top() + 24));
        path.lineTo(r.bottomRight());
        path.closeSubpath();
        p.fillPath(path, QColor(255, 255, 255, 0x8A));
        p.setPen(QColor(0, 0, 0, 0x1F));
        p.drawLine(QPointF(r.left() + 24, r.top() + 0.5), QPointF(r.right() - 24, r.top() + 0.5));
    }
};

QToolButton *iconButton(QWidget *parent, const QString &tip)
{
    auto *b = new QToolButton(parent);
    b->setAutoRaise(true);
    b->setIconSize(QSize(24, 24));
    b->setToolTip(tip);
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

QPushButton *filledButton(const QString &text, const QColor &background, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setMinimumHeight(40);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; font-size: 14px; border: none;"
                       " border-radius: 20px; padding: 0 18px; }"
                       "QPushButton:hover { background: %2; }")
            .arg(background.name(QColor::HexArgb), background.darker(115).name(QColor::HexArgb)));
    return b;
}

QFrame *dialogCard(QWidget *parent = nullptr)
{
    auto *card = new QFrame(parent);
    card->setObjectName(QStringLiteral("dialogCard"));
    card->setAutoFillBackground(true);
    return card;
}

QLabel *dialogTitle(const QString &text, int pixelSize, QWidget *parent)
{
    auto *title = new QLabel(text, parent);
    QFont f = title->font();
    f.setPixelSize(pixelSize);
    f.setBold(true);
    title->setFont(f);
    return title;
}
} // namespace

PaintWidget::PaintWidget(QWidget *pageImage, qint64 imageId, QWidget *parent)
    : QWidget(parent), m_pageImage(pageImage), m_imageId(imageId)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kBarColor);
    setPalette(pal);
    setFocusPolicy(Qt::StrongFocus);

    // initState: draw mode, colour 0xFF0284C7, width 5.0, zoom 1 to 5, no
    // drawables, no background.
    m_controller = PainterController::fromValue(PainterControllerValue(PainterSettings::create(), {}));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    buildTopBar();
    column->addWidget(m_topBar);
    buildBody();
    column->addWidget(m_body, 1);
    buildBottomBar();
    installShortcuts();
    connect(m_controller.get(), &PainterController::valueChanged, this, &PaintWidget::rebuild);
    retranslate();
    rebuild();
    initBackground();
}

PaintWidget::~PaintWidget()
{
    // dispose: the painter view goes first, then the controller it shows.
    delete m_body;
    m_body = nullptr;
    if (m_controller)
        m_controller->dispose();
}

QWidget *PaintWidget::draftCaptureBoundary() const
{
    return m_painter;
}

void PaintWidget::buildTopBar()
{
    m_topBar = new QWidget(this);
    m_topBar->setFixedHeight(56);
    auto *row = new QHBoxLayout(m_topBar);
    row->setContentsMargins(8, 0, 24, 0);
    row->setSpacing(0);
    m_back = iconButton(m_topBar, QStringLiteral("Back"));
    m_back->setIcon(Icons::arrowBack(kBlack87));
    connect(m_back, &QToolButton::clicked, this, &PaintWidget::requestLeave);
    row->addWidget(m_back);
    row->addStretch(1);
    m_imageButton = iconButton(m_topBar, QString());
    m_imageButton->setIcon(Icons::image(kBlack87));
    connect(m_imageButton, &QToolButton::clicked, this, &PaintWidget::renderAndDisplayImage);
    row->addWidget(m_imageButton);
    row->addSpacing(12);
    m_saveButton = iconButton(m_topBar, QString());
    m_saveButton->setIcon(Icons::saveAs(kBlack87));
    connect(m_saveButton, &QToolButton::clicked, this, [this] { saveImageToDraft(); });
    row->addWidget(m_saveButton);
}

void PaintWidget::buildBody()
{
    m_body = new QWidget(this);
    m_body->setAutoFillBackground(true);
    m_body->setPalette(palette());
    m_region = new QWidget(m_body);
    m_region->setObjectName(QStringLiteral("renderCapture"));
    m_region->hide(); // until the background has loaded
    m_whiteBox = new QWidget(m_region);
    m_whiteBox->setAutoFillBackground(true);
    QPalette white = m_whiteBox->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_whiteBox->setPalette(white);
    m_painter = new QuilloPainter(m_controller.get(), m_pageImage, m_whiteBox);
    m_painter->setObjectName(QStringLiteral("draftCapture"));

    m_strokePanel = new StrokePanel(m_body);
    auto *panelRow = new QHBoxLayout(m_strokePanel);
    panelRow->setContentsMargins(15, 10, 15, 10);
    m_strokeTitle = new QLabel(m_strokePanel);
    panelRow->addWidget(m_strokeTitle, 1);
    m_slider = new QSlider(Qt::Horizontal, m_strokePanel);
    // Hundredths of a pixel, so the starting 5.0 sits between two steps;
    // moving the slider snaps to the 19 even widths from 2 to 40.
    m_slider->setRange(200, 4000);
    m_slider->setSingleStep(200);
    m_slider->setPageStep(200);
    m_slider->setTickInterval(200);
    m_slider->setStyleSheet(
        QStringLiteral("QSlider::groove:horizontal { height: 4px; background: #D4D4D8; border-radius: 2px; }"
                       "QSlider::sub-page:horizontal { background: #52525B; border-radius: 2px; }"
                       "QSlider::handle:horizontal { background: #52525B; width: 18px; margin: -7px 0; "
                       "border-radius: 9px; }"));
    panelRow->addWidget(m_slider, 3);
    m_sliderLabel = new QLabel(m_strokePanel);
    m_sliderLabel->setMinimumWidth(44);
    m_sliderLabel->setAlignment(Qt::AlignCenter);
    m_sliderLabel->setStyleSheet(
        QStringLiteral("QLabel { background: #52525B; color: white; border-radius: 10px;"
                       " padding: 2px 6px; }"));
    panelRow->addWidget(m_sliderLabel);
    connect(m_slider, &QSlider::valueChanged, this, [this](int v) {
        const double snapped = std::clamp(qRound(v / 200.0) * 2.0, 2.0, 40.0);
        setFreeStyleStrokeWidth(snapped);
    });

    m_backgroundError = new QWidget(m_body);
    auto *errorColumn = new QVBoxLayout(m_backgroundError);
    auto *errorIcon = new QLabel(m_backgroundError);
    errorIcon->setPixmap(Icons::brokenImage(kBlack54).pixmap(48, 48));
    errorIcon->setAlignment(Qt::AlignCenter);
    auto *retry = new QToolButton(m_backgroundError);
    retry->setIcon(Icons::refresh(kBlack87));
    retry->setIconSize(QSize(28, 28));
    retry->setAutoRaise(true);
    retry->setToolTip(QStringLiteral("Retry"));
    retry->setObjectName(QStringLiteral("retryBackground"));
    connect(retry, &QToolButton::clicked, this, [this] {
        m_backgroundError->hide();
        initBackground();
    });
    errorColumn->addStretch(1);
    errorColumn->addWidget(errorIcon);
    errorColumn->addWidget(retry, 0, Qt::AlignHCenter);
    errorColumn->addStretch(1);
    m_backgroundError->hide();
}

void PaintWidget::buildBottomBar()
{
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 4, 0, 12);
    m_undo = iconButton(bar, QStringLiteral("Undo (Ctrl+Z)"));
    m_undo->setIcon(Icons::undo(kBlack87));
    m_redo = iconButton(bar, QStringLiteral("Redo (Ctrl+Shift+Z)"));
    m_redo->setIcon(Icons::redo(kBlack87));
    m_erase = iconButton(bar, QStringLiteral("Erase (E)"));
    m_draw = iconButton(bar, QStringLiteral("Draw (B)"));
    m_colour = iconButton(bar, QString());
    m_colour->setIcon(QIcon(QStringLiteral(":/assets/images/colour_picker_icon.png")));
    connect(m_undo, &QToolButton::clicked, this, &PaintWidget::undo);
    connect(m_redo, &QToolButton::clicked, this, &PaintWidget::redo);
    connect(m_erase, &QToolButton::clicked, this, &PaintWidget::toggleFreeStyleErase);
    connect(m_draw, &QToolButton::clicked, this, &PaintWidget::toggleFreeStyleDraw);
    connect(m_colour, &QToolButton::clicked, this, &PaintWidget::colorPickerDialog);
    // Equal space around each button.
    for (QToolButton *b : {m_undo, m_redo, m_erase, m_draw, m_colour}) {
        row->addStretch(1);
        row->addWidget(b);
        row->addStretch(1);
    }
    static_cast<QVBoxLayout *>(layout())->addWidget(bar);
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
    add(QKeySequence(Qt::Key_Escape), [this] { requestLeave(); });
    add(QKeySequence(Qt::ALT | Qt::Key_Left), [this] { requestLeave(); });
}

void PaintWidget::retranslate()
{
    m_strokeTitle->setText(tr_("strokeWidth"));
    m_imageButton->setToolTip(QStringLiteral("%1").arg(tr_("downloadImg")));
    m_saveButton->setToolTip(tr_("saveTitle") + QStringLiteral(" (Ctrl+S)"));
    m_colour->setToolTip(tr_("pickColor"));
}

void PaintWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

// Everything that shows the painter value: the bars and the stroke panel.
void PaintWidget::rebuild()
{
    const FreeStyleMode mode = m_controller->freeStyleMode();
    m_undo->setEnabled(m_controller->canUndo());
    m_redo->setEnabled(m_controller->canRedo());
    const bool erasing = mode == FreeStyleMode::erase;
    m_erase->setIcon(Icons::eraser(erasing ? kBlack87 : kBlack54));
    m_erase->setIconSize(erasing ? QSize(26, 26) : QSize(24, 24));
    m_erase->setChecked(erasing);
    m_draw->setIcon(Icons::brush(mode == FreeStyleMode::draw ? m_controller->freeStyleColor() : kBlack54));

    const bool panel = mode != FreeStyleMode::none;
    m_strokePanel->setVisible(panel);
    const double width = m_controller->freeStyleStrokeWidth();
    const QSignalBlocker block(m_slider);
    m_slider->setValue(qRound(width * 100));
    m_sliderLabel->setText(QString::number(width, 'f', 1));
    layoutBody();
}

void PaintWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutBody();
}

void PaintWidget::layoutBody()
{
    if (!m_body)
        return;
    const QRect body = m_body->rect();
    m_region->setGeometry(body);
    m_backgroundError->setGeometry(body);
    if (m_backgroundImage && !m_backgroundImage->isNull() && body.width() > 0 && body.height() > 0) {
        // The largest rectangle with the background's proportions.
        QSize area = m_backgroundImage->size().scaled(body.size(), Qt::KeepAspectRatio);
        QRect box(QPoint(0, 0), area);
        box.moveCenter(body.center());
        m_whiteBox->setGeometry(box);
        m_painter->setGeometry(QRect(QPoint(0, 0), area));
    }
    const int panelWidth = std::min(600, body.width());
    const int panelHeight = m_strokePanel->sizeHint().height();
    m_strokePanel->setGeometry((body.width() - panelWidth) / 2, body.height() - panelHeight, panelWidth,
                               panelHeight);
    m_strokePanel->raise();
}

void PaintWidget::initBackground()
{
    // The shared loader caches, decodes off the UI thread and refuses
    // oversized pictures; a picture that arrives after the screen closed is
    // dropped (this screen is the context).
    NetworkImageLoader::instance()->load(
        CatalogOrigin::backgroundUrl(), this, [this](const QImage &image, const QString &error) {
            if (image.isNull()) {
                qCWarning(lcPaint).noquote()
                    << AppLogger::errorLine(this, QStringLiteral("initBackground - error: ") + error);
                m_backgroundError->show();
                return;
            }
            applyBackground(image);
        });
}

void PaintWidget::applyBackground(const QImage &image)
{
    m_backgroundImage = image;
    // The drawing's page space: the painting area's proportions at working size.
    m_painter->setDocumentSize(PaintDocument::workingSize(image.size()));
    m_backgroundError->hide();
    m_controller->setBackground(std::make_shared<const ImageBackgroundDrawable>(image));
    m_region->show();
    layoutBody();
}

void PaintWidget::toggleFreeStyleDraw()
{
    m_controller->setFreeStyleMode(FreeStyleMode::draw);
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

// The controller notifies while the history moves, before both lists are
// settled, so the buttons are read again once it is done.
void PaintWidget::undo()
{
    if (m_controller->canUndo())
        m_controller->undo();
    rebuild();
}

void PaintWidget::redo()
{
    if (m_controller->canRedo())
        m_controller->redo();
    rebuild();
}

void PaintWidget::colorPickerDialog()
{
    auto *card = dialogCard();
    card->setObjectName(QStringLiteral("dialogCard"));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(12);
    column->addWidget(dialogTitle(tr_("pickColor"), 25, card));

    // Our own picker: changes apply at once and the dialog stays open; the
    // six presets (red, yellow, teal, green, blue, brown) are fixed here.
    auto *picker = new ColourPicker(m_controller->freeStyleColor(), card);
    picker->setObjectName(QStringLiteral("colourPicker"));
    picker->setPresets({QColor(0xFFF44336), QColor(0xFFFFEB3B), QColor(0xFF009688), QColor(0xFF4CAF50),
                        QColor(0xFF2196F3), QColor(0xFF795548)});
    QPointer<PaintWidget> self(this);
    connect(picker, &ColourPicker::colourChanged, this, [self](const QColor &c) {
        if (self)
            self->m_controller->setFreeStyleColor(c);
    });
    column->addWidget(picker, 0, Qt::AlignHCenter);

    auto *close = filledButton(tr_("close"), kDarkButton, card);
    close->setObjectName(QStringLiteral("closeColourDialog"));
    auto *closeRow = new QHBoxLayout;
    closeRow->setContentsMargins(48, 0, 48, 0);
    closeRow->addWidget(close);
    column->addLayout(closeRow);
    connect(close, &QPushButton::clicked, this, [self] {
        if (self)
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
    if (!m_controller->drawables().isEmpty()) {
        openLeaveDialog();
        return;
    }
    // With nothing beneath (a catalog tile replaced the home screen), going
    // back would pop nothing and leave the user stuck here: open home.
    const NoticeService *notices = NoticeService::instance();
    if (router->stackSize() <= 1 && !(notices && notices->isBarShown()))
        router->offAndToNamed(QStringLiteral("/home"));
    else
        router->back();
}

void PaintWidget::openLeaveDialog()
{
    auto *card = dialogCard();
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(12);
    column->addWidget(dialogTitle(tr_("saveTitle"), 20, card));
    auto *text = new QLabel(tr_("saveDescription"), card);
    text->setWordWrap(true);
    column->addWidget(text);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch(1);
    auto *cancel = filledButton(tr_("cancel"), kBlack54, card);
    cancel->setObjectName(QStringLiteral("cancel"));
    auto *discard = filledButton(tr_("discard"), QColor(0xFFF44336), card);
    discard->setObjectName(QStringLiteral("discard"));
    auto *save = filledButton(tr_("save"), QColor(0xFF4CAF50), card);
    save->setObjectName(QStringLiteral("save"));
    buttons->addWidget(cancel);
    buttons->addWidget(discard);
    buttons->addWidget(save);
    column->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, card, [] {
        if (Router *r = Router::instance())
            r->back();
    });
    // Discard and save open a fresh home in place of everything: the home
    // screen has no way back, so what lay beneath (this screen included)
    // would only be kept for nothing, visit after visit.
    connect(discard, &QPushButton::clicked, card, [] {
        if (Router *r = Router::instance())
            r->offAllAndToNamed(QStringLiteral("/home"));
    });
    QPointer<PaintWidget> self(this);
    connect(save, &QPushButton::clicked, card, [self] {
        if (self)
            self->saveImageToDraft(); // not waited for; its picture is taken before it returns
        if (Router *r = Router::instance())
            r->offAllAndToNamed(QStringLiteral("/home"));
    });
    if (Router *r = Router::instance())
        r->openDialog(card);
    save->setFocus();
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
    if (m_controller->drawables().isEmpty()) {
        if (LoadingOverlay *overlay = LoadingOverlay::instance())
            overlay->showOverlay();
        AppSnackBarUtil::customSnackBar(tr_("noChangeMessage"), AppSnackBarUtil::infoOutlineRoundedIcon(),
                                        QColor::fromRgba(AppSnackBarUtil::infoColor));
        if (LoadingOverlay *overlay = LoadingOverlay::instance())
            overlay->dismiss();
        return QtFuture::makeReadyFuture();
    }
    // The document is taken now, so the screen may go as soon as this
    // returns (the leave dialog's save releases it).
    DraftSaver::Job job;
    job.id = m_imageId;
    job.document = document();
    job.writerClass = QString::fromLatin1(metaObject()->className());
    job.writerText = AppLogger::textForm(this);
    return DraftSaver::instance().save(job);
}

void PaintWidget::renderAndDisplayImage()
{
    if (Router *r = Router::instance())
        r->openDialog(new RenderImageDialog(DraftSaver::renderPicture(document())));
}
