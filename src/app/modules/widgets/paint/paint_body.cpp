#include "app/modules/widgets/paint/paint_body.h"
#include "app/common/ui_kit.h"

#include "app/common/icons.h"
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
    // The painter view takes the whole region, so that a zoomed page pans
    // over all of it; it paints the white painting area itself, where the
    // page shows.
    m_painter->setParent(m_region);
    m_painter->setObjectName(QStringLiteral("draftCapture"));
    m_painter->setPageColor(Qt::white);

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
    m_retry->setAccessibleName(tr_("retry"));
    connect(&TranslationService::instance(), &TranslationService::languageChanged, m_retry,
            [retry = m_retry] {
                retry->setToolTip(tr_("retry"));
                retry->setAccessibleName(tr_("retry"));
            });
    m_retry->setObjectName(QStringLiteral("retryBackground"));
    errorColumn->addStretch(1);
    errorColumn->addWidget(errorIcon);
    errorColumn->addWidget(m_retry, 0, Qt::AlignHCenter);
    errorColumn->addStretch(1);
    m_error->hide();
}

void PaintBody::showPaintingArea()
{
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
    m_painter->setGeometry(body);
    // At fit the page stays clear of the panel (whether it shows or not: the
    // page does not jump when a tool hides it), so none of its lines lie
    // under it; zoomed, it pans under the panel and past it.
    const int panelHeight = m_strokePanel->height();
    m_painter->setFitMargins(QMargins(0, 0, 0, panelHeight));
    const int panelWidth = std::min(600, body.width());
    m_strokePanel->setGeometry((body.width() - panelWidth) / 2, body.height() - panelHeight, panelWidth,
                               panelHeight);
    m_strokePanel->raise();
}
