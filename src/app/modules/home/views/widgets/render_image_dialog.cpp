/*
 * Shows a spinner card until the render future settles, then swaps in either a "not found" text or
 * a zoomable picture with close and download buttons. Downloading hands the PNG bytes to
 * GallerySaver, and the m_isDownloading flag drives the button's icon through its change signal
 * and a timer. The picture view keeps a zoom factor and an offset relative to the fitted rectangle
 * from baseRect(); wheel and drag both change these and then pass through clampOffset() before
 * repainting.
 */
#include "app/modules/home/views/widgets/render_image_dialog.h"

#include "app/common/icons.h"
#include "app/common/ui_kit.h"
#include "app/common/util/app_snackbar_util.h"
#include "framework/router.h"
#include "framework/translation_service.h"
#include "platform/gallery_saver.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

ZoomableImageView::ZoomableImageView(const QImage &image, QWidget *parent) : QWidget(parent), m_image(image)
{
    setMinimumSize(200, 200);
    setCursor(Qt::OpenHandCursor);
}

QSize ZoomableImageView::sizeHint() const
{
    const qreal dpr = m_image.devicePixelRatio() > 0 ? m_image.devicePixelRatio() : 1.0;
    // The limits apply to each side separately, so a 1500x1000 picture asks for 720x560;
    // baseRect() restores the proportions when drawing.
    return (QSizeF(m_image.size()) / dpr).toSize().boundedTo(QSize(720, 560)).expandedTo(QSize(200, 200));
}

// The picture's place at zoom 1, fitted and centred: a 1000x500 image in a 400x400 view gives
// 400x200 at (0, 100). Offsets and zoom anchors are measured from this rectangle's top left
// corner.
QRectF ZoomableImageView::baseRect() const
{
    QSizeF size = QSizeF(m_image.size()).scaled(QSizeF(this->size()), Qt::KeepAspectRatio);
    QRectF r(QPointF(0, 0), size);
    r.moveCenter(QRectF(rect()).center());
    return r;
}

void ZoomableImageView::zoomBy(qreal factor, QPointF anchor)
{
    // The ratio is taken after clamping, so zooming at a limit gives 1 and doesn't shift the
    // picture. From zoom 1 to 2 with the anchor at 100 and no offset, the new offset is 100 - 100
    // * 2 = -100, which leaves the same picture point at 100.
    const qreal zoom = std::clamp(m_zoom * factor, 1.0, maxZoom);
    const qreal applied = zoom / m_zoom;
    // Keep the point under the anchor in place.
    m_offset = anchor - (anchor - m_offset) * applied;
    m_zoom = zoom;
    clampOffset();
    update();
}

void ZoomableImageView::clampOffset()
{
    const QRectF base = baseRect();
    // The lowest offset works out as base size * (1 - zoom): 400 wide at zoom 2.5 allows x from
    // -600 to 0. The std::min calls keep the lower bound from exceeding 0 through rounding, as
    // std::clamp needs ordered bounds.
    const QSizeF scaled = base.size() * m_zoom;
    // The zoomed picture never leaves a gap inside the view's picture area.
    const qreal minX = base.right() - (base.left() + scaled.width()) + 0, maxX = 0;
    const qreal minY = base.bottom() - (base.top() + scaled.height()) + 0, maxY = 0;
    m_offset.setX(std::clamp(m_offset.x(), std::min(minX, maxX), maxX));
    m_offset.setY(std::clamp(m_offset.y(), std::min(minY, maxY), maxY));
    if (m_zoom <= 1.0)
        m_offset = QPointF();
}

void ZoomableImageView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setClipRect(rect());
    const QRectF base = baseRect();
    QRectF target(base.topLeft() + m_offset, base.size() * m_zoom);
    p.drawImage(target, m_image);
}

void ZoomableImageView::wheelEvent(QWheelEvent *event)
{
    // An exponential makes steps multiply evenly: a wheel notch of 120 zooms by about 1.2, and a
    // notch back undoes it unless a limit was hit.
    const qreal factor = std::pow(1.0015, event->angleDelta().y());
    zoomBy(factor, event->position() - baseRect().topLeft());
    event->accept();
}

void ZoomableImageView::mousePressEvent(QMouseEvent *event)
{
    m_lastPos = event->position();
}

void ZoomableImageView::mouseMoveEvent(QMouseEvent *event)
{
    // Moves by the distance since the last event, not since the press, so after pushing against an
    // edge the picture follows at once when the drag turns back.
    m_offset += event->position() - m_lastPos;
    m_lastPos = event->position();
    clampOffset();
    update();
}

RenderImageDialog::RenderImageDialog(QFuture<RenderedPicture> imageFuture, QWidget *parent) : QFrame(parent)
{
    UiKit::makeDialogCard(this);
    m_pages = new QStackedLayout(this);
    // A box 50 high with a small spinner (radius 10) in its centre.
    auto *pending = new QWidget(this);
    pending->setObjectName(QStringLiteral("pending"));
    pending->setFixedHeight(50);
    pending->setMinimumWidth(120);
    auto *centre = new QHBoxLayout(pending);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->addWidget(new Spinner(10, palette().color(QPalette::Highlight), pending), 0, Qt::AlignCenter);
    m_pages->addWidget(pending);
    // Both continuations use this dialog as context, so they run in its thread and are dropped if
    // it is destroyed first. A failed render arrives as an empty picture and ends on the "not
    // found" page.
    imageFuture.then(this, [this](const RenderedPicture &picture) { showResult(picture); })
        .onFailed(this, [this] { showResult({}); });
}

// Follows the current page alone; the stacked layout's own hint would cover the largest page.
QSize RenderImageDialog::sizeHint() const
{
    return m_pages->currentWidget() ? m_pages->currentWidget()->sizeHint() : QFrame::sizeHint();
}

void RenderImageDialog::timerEvent(QTimerEvent *)
{
    if (m_isDownloading.value() && m_download) {
        m_download->setIcon(QIcon(Spinner::pixmap(10, Qt::white, devicePixelRatioF())));
    } else {
        // The timer stops itself on the first tick after the download ends, so
        // updateDownloadButton() just has to restore the icon.
        killTimer(m_spinnerTimer);
        m_spinnerTimer = 0;
    }
}

void RenderImageDialog::showResult(const RenderedPicture &picture)
{
    if (!picture.isNull())
        m_picture = picture;
    if (m_picture.isNull()) {
        m_state = State::notFound;
        auto *text = new QLabel(tr_("imgNotFound"), this);
        text->setObjectName(QStringLiteral("notFound"));
        text->setAlignment(Qt::AlignCenter);
        text->setMargin(24);
        m_pages->addWidget(text);
        m_pages->setCurrentWidget(text);
    } else {
        m_state = State::ready;
        auto *page = new QWidget(this);
        auto *column = new QVBoxLayout(page);
        column->setContentsMargins(12, 8, 12, 12);
        column->setSpacing(0);
        m_close = new QPushButton(page);
        m_close->setObjectName(QStringLiteral("close"));
        m_close->setFlat(true);
        m_close->setIcon(Icons::close(UiKit::colours().ink));
        m_close->setToolTip(tr_("close"));
        connect(m_close, &QPushButton::clicked, this, [] {
            if (Router *r = Router::instance())
                r->back();
        });
        column->addWidget(m_close, 0, Qt::AlignRight);
        m_viewer = new ZoomableImageView(m_picture.image, page);
        column->addWidget(m_viewer, 1);
        column->addSpacing(8);
        m_download = UiKit::filledButton(tr_("downloadImg"), UiKit::colours().darkFill, page);
        m_download->setObjectName(QStringLiteral("download"));
        connect(m_download, &QPushButton::clicked, this, &RenderImageDialog::download);
        column->addWidget(m_download, 0, Qt::AlignHCenter);
        connect(&m_isDownloading, &Observable::changed, this, &RenderImageDialog::updateDownloadButton);
        // No change has been signalled yet, so the first icon is set by hand.
        updateDownloadButton();
        m_pages->addWidget(page);
        m_pages->setCurrentWidget(page);
    }
    updateGeometry();
    // Let the dialog host re-centre us at the new size.
    if (parentWidget()) {
        // Leaves at least 16 pixels free on each side: in an 800x600 parent the card gets at most
        // 768x568.
        QSize hint = sizeHint().boundedTo(parentWidget()->size() - QSize(32, 32));
        QRect r(QPoint(0, 0), hint);
        r.moveCenter(parentWidget()->rect().center());
        setGeometry(r);
    }
}

void RenderImageDialog::updateDownloadButton()
{
    if (!m_download)
        return;
    if (m_isDownloading.value()) {
        m_download->setIcon(QIcon(Spinner::pixmap(10, Qt::white, devicePixelRatioF())));
        // Keeps a repeated call during a download from starting a second timer and losing the
        // first one's id.
        if (!m_spinnerTimer)
            m_spinnerTimer = startTimer(Spinner::frameMs);
    } else {
        m_download->setIcon(Icons::download(Qt::white));
    }
}

void RenderImageDialog::download()
{
    // Each way out below must set this back to false, or the spinner would turn on without end.
    m_isDownloading.set(true);
    if (m_picture.png.isEmpty()) {
        AppSnackBarUtil::errorSnackBar(tr_("imgNotFound"));
        m_isDownloading.set(false);
        return;
    }
    GallerySaver()
        .saveImage(m_picture.png, 80, GallerySaver::timestampName())
        .then(this,
              [this](const QVariantMap &result) {
                  // A result without this key reads as false and is reported as a failed save.
                  if (result.value(QStringLiteral("isSuccess")).toBool())
                      AppSnackBarUtil::successSnackBar(tr_("saveImageSuccess"));
                  else
                      AppSnackBarUtil::errorSnackBar(tr_("saveImageFail"));
                  m_isDownloading.set(false);
              })
        .onFailed(this, [this] {
            AppSnackBarUtil::errorSnackBar(tr_("saveImageFail"));
            m_isDownloading.set(false);
        });
}
