/*
 * Shows the rows of PaintShortcuts in a scrolled two-column grid, with a title above and a close
 * button below. The constructor builds the frame without texts, and fill() writes them, then and
 * on each language change, reusing the labels it has made. The close button only emits
 * closeRequested(); whoever shows the dialog takes it away.
 */
#include "app/modules/widgets/paint/shortcut_list_dialog.h"

#include "app/common/ui_kit.h"
#include "app/modules/widgets/paint/paint_shortcuts.h"
#include "framework/translation_service.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

ShortcutListDialog::ShortcutListDialog(QWidget *parent) : QFrame(parent)
{
    UiKit::makeDialogCard(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(12);
    m_title = UiKit::dialogTitle(QString(), 22, this);
    column->addWidget(m_title);

    // Scrolled where the window is too short for the whole list.
    auto *scroll = new QScrollArea(this);
    // sizeHint() and fill() find the scroll area by this name, so it must change in all three
    // places.
    scroll->setObjectName(QStringLiteral("shortcutRows"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *rows = new QWidget(scroll);
    rows->setAutoFillBackground(false);
    m_grid = new QGridLayout(rows);
    m_grid->setContentsMargins(0, 0, 8, 0);
    m_grid->setHorizontalSpacing(24);
    m_grid->setVerticalSpacing(6);
    // The action column takes the spare width, which keeps the keys column as narrow as its
    // longest text.
    m_grid->setColumnStretch(1, 1);
    scroll->setWidget(rows);
    scroll->viewport()->setAutoFillBackground(false);
    column->addWidget(scroll, 1);

    m_close = UiKit::filledButton(QString(), UiKit::colours().darkFill, this);
    m_close->setObjectName(QStringLiteral("closeShortcutList"));
    connect(m_close, &QPushButton::clicked, this, &ShortcutListDialog::closeRequested);
    auto *closeRow = new QHBoxLayout;
    closeRow->addStretch(1);
    closeRow->addWidget(m_close);
    column->addLayout(closeRow);
    // Must run before the width is measured below: until then the grid has no labels and its hint
    // would be almost nothing.
    fill();
    // A short window scrolls the list; the width always shows a whole row.
    scroll->setMinimumHeight(96);
    scroll->setMinimumWidth(rows->sizeHint().width() + 16);
}

QSize ShortcutListDialog::sizeHint() const
{
    // The whole list where the window has the room (the dialog is fitted
    // into the window).
    QSize hint = QFrame::sizeHint();
    // A scroll area's own hint is capped, so the height it lacks for its content is added. With
    // content of 600 px and a hint of 400 px, the dialog asks for 200 px more; shorter content
    // adds nothing.
    const auto *scroll = findChild<QScrollArea *>(QStringLiteral("shortcutRows"));
    if (scroll && scroll->widget())
        hint.rheight() += qMax(0, scroll->widget()->sizeHint().height() - scroll->sizeHint().height());
    return hint;
}

void ShortcutListDialog::fill()
{
    m_title->setText(tr_("shortcutsTitle"));
    setAccessibleName(m_title->text());
    m_close->setText(tr_("close"));
    const QList<PaintShortcuts::Row> rows = PaintShortcuts::rows();
    // The grid was constructed on the inner widget, which is therefore the parent of the labels.
    QWidget *host = m_grid->parentWidget();
    // Makes only the labels still missing: all on the first call, none later while the number of
    // rows stays the same. The size of m_rows is also the next free grid row, so the two must grow
    // together. Labels are never removed, which relies on the command and gesture tables being
    // constant.
    while (m_rows.size() < rows.size()) {
        auto *keys = new QLabel(host);
        QFont bold = keys->font();
        bold.setBold(true);
        keys->setFont(bold);
        auto *action = new QLabel(host);
        const int row = int(m_rows.size());
        m_grid->addWidget(keys, row, 0);
        m_grid->addWidget(action, row, 1);
        m_rows.append(qMakePair(keys, action));
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        m_rows.at(i).first->setText(rows.at(i).keys);
        m_rows.at(i).second->setText(rows.at(i).action);
    }
    if (auto *scroll = findChild<QScrollArea *>(QStringLiteral("shortcutRows")))
        scroll->setAccessibleName(m_title->text());
}

// Reads the labels themselves, not the table, so it tells what is really on show.
QList<QPair<QString, QString>> ShortcutListDialog::shownRows() const
{
    QList<QPair<QString, QString>> shown;
    for (const auto &row : m_rows)
        shown.append(qMakePair(row.first->text(), row.second->text()));
    return shown;
}

void ShortcutListDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        fill();
    QFrame::changeEvent(event);
}
