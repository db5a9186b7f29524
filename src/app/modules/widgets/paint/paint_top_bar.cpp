/*
 * Lays out a fixed-height row of icon buttons and turns their clicks into the bar's own signals,
 * so the owner of the bar decides what a request does. Printing can be asked for from the button
 * or from the menu entry, and both emit the same signal. Buttons and menu actions start without
 * text; retranslate fills in tooltips and labels at the end of construction and again when the
 * language changes.
 */
#include "app/modules/widgets/paint/paint_top_bar.h"
#include "app/common/ui_kit.h"

#include "app/common/icons.h"
#include "app/modules/widgets/paint/paint_style.h"
#include "framework/translation_service.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>

PaintTopBar::PaintTopBar(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(56);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 0, 24, 0);
    row->setSpacing(0);
    m_back = PaintStyle::iconButton(this, QString());
    m_back->setIcon(Icons::arrowBack(UiKit::colours().ink));
    connect(m_back, &QToolButton::clicked, this, &PaintTopBar::backRequested);
    row->addWidget(m_back);
    // Takes up the spare width, which keeps back at the start and pushes the later buttons to the
    // end.
    row->addStretch(1);
    m_image = PaintStyle::iconButton(this, QString());
    m_image->setIcon(Icons::image(UiKit::colours().ink));
    connect(m_image, &QToolButton::clicked, this, &PaintTopBar::renderRequested);
    row->addWidget(m_image);
    row->addSpacing(12);
    m_save = PaintStyle::iconButton(this, QString());
    m_save->setIcon(Icons::saveAs(UiKit::colours().ink));
    connect(m_save, &QToolButton::clicked, this, &PaintTopBar::saveRequested);
    row->addWidget(m_save);
    row->addSpacing(12);
    m_printButton = PaintStyle::iconButton(this, QString());
    m_printButton->setObjectName(QStringLiteral("printButton"));
    m_printButton->setIcon(Icons::print(UiKit::colours().ink));
    connect(m_printButton, &QToolButton::clicked, this, &PaintTopBar::printRequested);
    row->addWidget(m_printButton);
    row->addSpacing(12);
    m_more = PaintStyle::iconButton(this, QString());
    m_more->setIcon(Icons::moreVert(UiKit::colours().ink));
    // A press opens the menu at once, so this button needs no clicked handler.
    m_more->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(m_more);
    m_print = menu->addAction(QString(), this, &PaintTopBar::printRequested);
    m_export = menu->addAction(QString(), this, &PaintTopBar::exportRequested);
    m_more->setMenu(menu);
    row->addWidget(m_more);
    // Has to come last, as it uses the buttons and both menu actions.
    retranslate();
}

void PaintTopBar::retranslate()
{
    m_back->setToolTip(tr_("back"));
    m_image->setToolTip(tr_("downloadImg"));
    m_save->setToolTip(tr_("saveTitle") + QStringLiteral(" (Ctrl+S)"));
    m_printButton->setToolTip(tr_("print") + QStringLiteral(" (Ctrl+P)"));
    // The part after the tab appears in the menu's shortcut column; it is display text and binds
    // no key.
    m_print->setText(tr_("print") + QStringLiteral("\tCtrl+P"));
    m_export->setText(tr_("saveAs") + QStringLiteral("\tCtrl+Shift+S"));
}

void PaintTopBar::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}
