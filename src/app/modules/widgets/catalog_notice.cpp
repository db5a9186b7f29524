/*
 * Shows a rounded card with a title, a line of detail and a retry button, and keeps its words and
 * visibility in step with the reach object it watches. The card is painted by hand behind ordinary
 * child widgets, so the layout margins have to keep those inside it. A change of reach state and a
 * change of language both end in the same refresh. For a list panel, a second watcher renews the
 * text shown while the list is empty.
 */
#include "app/modules/widgets/catalog_notice.h"

#include "app/common/controllers/catalog_reach.h"
#include "app/common/ui_kit.h"
#include "app/modules/widgets/catalog_grid_panel.h"
#include "framework/translation_service.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

// `reach` must not be null here, since its state is read to start the watch; afterwards m_reach
// turns null by itself if the object is destroyed first.
CatalogNotice::CatalogNotice(CatalogReach *reach, std::function<void()> retry, QWidget *parent)
    : QFrame(parent), m_reach(reach)
{
    setObjectName(QStringLiteral("catalogNotice"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(32, 14, 30, 14);
    row->setSpacing(16);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = new QLabel(this);
    QFont bold = m_title->font();
    bold.setPixelSize(16);
    bold.setWeight(QFont::DemiBold);
    m_title->setFont(bold);
    m_detail = new QLabel(this);
    m_detail->setWordWrap(true);
    texts->addWidget(m_title);
    texts->addWidget(m_detail);
    row->addLayout(texts, 1);
    m_retry = UiKit::filledButton(QString(), UiKit::colours().darkFill, this);
    m_retry->setObjectName(QStringLiteral("catalogRetry"));
    connect(m_retry, &QPushButton::clicked, this, [retry = std::move(retry)] {
        // Calling an empty std::function throws, so without a retry the click does nothing.
        if (retry)
            retry();
    });
    row->addWidget(m_retry, 0, Qt::AlignVCenter);
    observe(this, {&reach->state()}, [this] { refresh(); });
}

CatalogNotice *CatalogNotice::forPanel(CatalogReach *reach, std::function<void()> retry,
                                       CatalogGridPanel *panel, const char *emptyKey, QWidget *parent)
{
    auto *notice = new CatalogNotice(reach, std::move(retry), parent);
    const QString key = QString::fromLatin1(emptyKey);
    // The panel can ask for its text after the reach object is gone; the guarded pointer then
    // yields an empty text.
    QPointer<CatalogReach> watched(reach);
    panel->setEmptyText([watched, key]() -> QString {
        if (!watched)
            return {};
        switch (watched->state().value()) {
        case CatalogReach::State::Unreachable:
            return tr_("offlineNothingKept");
        case CatalogReach::State::Failed:
            return {};
        // Unknown is treated like Reached: the list's own empty text shows.
        case CatalogReach::State::Unknown:
        case CatalogReach::State::Reached:
            break;
        }
        return tr_(key);
    });
    observe(panel, {&reach->state()}, [panel] { panel->refreshEmptyNote(); });
    return notice;
}

void CatalogNotice::refresh()
{
    const bool offline = m_reach && m_reach->isUnreachable();
    const bool shown = m_reach && m_reach->needsNotice();
    m_title->setText(tr_(offline ? "catalogUnreachable" : "catalogFailed"));
    m_detail->setText(tr_(offline ? "catalogUnreachableDetail" : "catalogFailedDetail"));
    m_retry->setText(tr_("retry"));
    setAccessibleName(m_title->text());
    setAccessibleDescription(m_detail->text());
    setVisible(shown);
}

void CatalogNotice::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        refresh();
    QFrame::changeEvent(event);
}

void CatalogNotice::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // The half pixels put the 1 px outline on whole pixels.
    card.addRoundedRect(QRectF(rect()).adjusted(16.5, 4.5, -16.5, -4.5), 12, 12);
    p.fillPath(card, QColor(0xFF, 0xF4, 0xE0));
    p.setPen(QPen(QColor(0xE0, 0xB0, 0x60), 1));
    p.drawPath(card);
}
