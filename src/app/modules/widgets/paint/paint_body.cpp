/*
 * Stacks the painting region, the error column and the stroke panel as children of one widget and
 * places them by hand. The constructor only creates and reparents them; every position comes from
 * relayout(), which runs on each resize, on a new area and when the error is shown or hidden.
 * Until an area is set, the white box and the painter get no geometry.
 */
#include "app/modules/widgets/paint/paint_body.h"
#include "app/common/ui_kit.h"

#include "app/common/icons.h"
#include "app/modules/widgets/paint/paint_style.h"
#include "app/modules/widgets/paint/stroke_width_panel.h"
#include "framework/translation_service.h"
#include "painter/views/widgets/quillo_painter.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

PaintBody::PaintBody(QuilloPainter *painter, StrokeWidthPanel *strokePanel, QWidget *parent)
    : QWidget(parent), m_painter(painter), m_strokePanel(strokePanel)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, UiKit::colours().screenBackground);
    setPalette(pal);

    m_region = new QWidget(this);
    m_region->setObjectName(QStringLiteral("renderCapture"));
    m_region->hide(); // until the background has loaded
    m_whiteBox = new QWidget(m_region);
    m_whiteBox->setAutoFillBackground(true);
    QPalette white = m_whiteBox->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_whiteBox->setPalette(white);
    // The painter's position is now relative to the white box, which is why relayout() places it
    // at (0, 0) and moves only the box.
    m_painter->setParent(m_whiteBox);
    m_painter->setObjectName(QStringLiteral("draftCapture"));

    m_strokePanel->setParent(this);

    m_error = new QWidget(this);
    auto *errorColumn = new QVBoxLayout(m_error);
    auto *errorIcon = new QLabel(m_error);
    errorIcon->setPixmap(Icons::brokenImage(UiKit::colours().inkMuted).pixmap(48, 48));
    errorIcon->setAlignment(Qt::AlignCenter);
    m_retry = new QToolButton(m_error);
    m_retry->setIcon(Icons::refresh(UiKit::colours().ink));
    m_retry->setIconSize(QSize(28, 28));
    m_retry->setAutoRaise(true);
    m_retry->setToolTip(tr_("retry"));
    connect(&TranslationService::instance(), &TranslationService::languageChanged, m_retry,
            [retry = m_retry] { retry->setToolTip(tr_("retry")); });
    m_retry->setObjectName(QStringLiteral("retryBackground"));
    errorColumn->addStretch(1);
    errorColumn->addWidget(errorIcon);
    errorColumn->addWidget(m_retry, 0, Qt::AlignHCenter);
    errorColumn->addStretch(1);
    m_error->hide();
}

void PaintBody::setAreaProportions(const QSize &area)
{
    m_area = area;
    m_error->hide();
    m_region->show();
    relayout();
}

void PaintBody::showBackgroundError(bool shown)
{
    m_error->setVisible(shown);
    relayout();
}

void PaintBody::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void PaintBody::relayout()
{
    const QRect body = rect();
    m_region->setGeometry(body);
    m_error->setGeometry(body);
    // An area of 1000 x 500 in a body of 800 x 600 scales to 800 x 400, and centring puts its top
    // at 100. An empty area has no proportions to scale by, so it is skipped.
    if (!m_area.isEmpty() && body.width() > 0 && body.height() > 0) {
        // The largest rectangle with the background's proportions.
        const QSize area = m_area.scaled(body.size(), Qt::KeepAspectRatio);
        QRect box(QPoint(0, 0), area);
        box.moveCenter(body.center());
        m_whiteBox->setGeometry(box);
        m_painter->setGeometry(QRect(QPoint(0, 0), area));
    }
    // At most 600 wide and centred: a body 1000 wide puts the panel at x 200, a body 400 wide
    // gives it the full width.
    const int panelWidth = std::min(600, body.width());
    const int panelHeight = m_strokePanel->sizeHint().height();
    m_strokePanel->setGeometry((body.width() - panelWidth) / 2, body.height() - panelHeight, panelWidth,
                               panelHeight);
    // The error widget was created after the panel joined this parent, so it would otherwise lie
    // over the panel.
    m_strokePanel->raise();
}
