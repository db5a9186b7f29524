/*
 * Builds a two-button question card and keeps its texts in the current language. The constructor
 * makes and wires the widgets, then fills in their texts through retranslate, which runs again
 * from the stored keys on a language change. The no button emits noPressed and then closes the
 * dialog; the yes button emits yesPressed and leaves the card open. The width follows the screen
 * frame, and the height follows from the wrapped text.
 */
#include "app/modules/widgets/delete_question_dialog.h"

#include "app/common/ui_kit.h"
#include "framework/router.h"
#include "framework/screen_frame.h"
#include "framework/translation_service.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

DeleteQuestionDialog::DeleteQuestionDialog(QString titleKey, QString descriptionKey, QWidget *parent)
    : QWidget(parent), m_titleKey(std::move(titleKey)), m_descriptionKey(std::move(descriptionKey))
{
    // The scrim fills our background; keep it clear so the card's corners show.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::transparent);
    setPalette(pal);

    m_title = UiKit::dialogTitle(QString(), 18, this);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    m_description = new QLabel(this);
    m_description->setAlignment(Qt::AlignCenter);
    m_description->setWordWrap(true);
    m_no = UiKit::filledButton(QString(), UiKit::colours().safeFill, this, 8);
    m_yes = UiKit::filledButton(QString(), UiKit::colours().destructiveFill, this, 8);
    connect(m_no, &QPushButton::clicked, this, &DeleteQuestionDialog::noPressed);
    // Slots run in the order they were connected, so listeners to noPressed are told before the
    // dialog is asked to close.
    connect(m_no, &QPushButton::clicked, this, &DeleteQuestionDialog::dismiss);
    connect(m_yes, &QPushButton::clicked, this, &DeleteQuestionDialog::yesPressed);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(0);
    column->addSpacing(10);
    column->addWidget(m_title);
    column->addSpacing(12);
    column->addWidget(m_description);
    column->addSpacing(24);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(m_no, 1);
    row->addWidget(m_yes, 1);
    column->addLayout(row);
    retranslate();
}

void DeleteQuestionDialog::dismiss()
{
    if (Router *router = Router::instance())
        router->closeDialog(this);
}

QSize DeleteQuestionDialog::sizeHint() const
{
    // 40 px from the window's left and right edges.
    const QSize base = QWidget::sizeHint();
    const ScreenFrame *frame = ScreenFrame::instance();
    const int width = frame ? frame->width() - 80 : base.width();
    // The labels wrap, so the height depends on the width. A frame of 400 gives a width of 320;
    // one of 150 would give 70, which is raised to 120. The larger of the two heights is taken, so
    // text that wraps onto more lines at this width still gets its room.
    return {qMax(width, 120), qMax(base.height(), heightForWidth(qMax(width, 120)))};
}

void DeleteQuestionDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), 20, 20);
    p.fillPath(card, Qt::white);
}

void DeleteQuestionDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void DeleteQuestionDialog::retranslate()
{
    const TranslationService &t = TranslationService::instance();
    m_title->setText(t.text(m_titleKey));
    m_description->setText(t.text(m_descriptionKey));
    m_no->setText(t.text(QStringLiteral("no")));
    m_yes->setText(t.text(QStringLiteral("yes")));
}
