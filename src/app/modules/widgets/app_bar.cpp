/*
 * Lays out a bar 56 pixels high: an optional back button, a title that takes the spare width, and
 * then the actions in the order they were added. A click on the back button asks the router to go
 * back, while the shortcuts pass the bar itself to the router so that it can leave the screen the
 * bar belongs to. Both kinds of action go through setUpAction(), which gives them the same look
 * and an accessible name. The bar fills its own background, so setBackground() only stores the
 * colour and asks for a repaint.
 */
#include "app/modules/widgets/app_bar.h"

#include "app/common/icons.h"
#include "app/common/ui_kit.h"
#include "app/modules/widgets/menu_button.h"
#include "framework/router.h"
#include "framework/translation_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QShortcut>
#include <QToolButton>

AppBar::AppBar(QWidget *parent) : QWidget(parent), m_background(UiKit::colours().screenBackground)
{
    setFixedHeight(56);
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(8, 0, 12, 0);
    m_row->setSpacing(8);
    m_title = new QLabel(this);
    QFont f = m_title->font();
    // The title is scaled from the font in use, so 10 points become 13.5.
    f.setPointSizeF(f.pointSizeF() * 1.35);
    f.setWeight(QFont::Medium);
    m_title->setFont(f);
    QPalette pal = m_title->palette();
    pal.setColor(QPalette::WindowText, UiKit::colours().ink);
    m_title->setPalette(pal);
    m_row->addSpacing(8);
    m_row->addWidget(m_title, 1);
    m_actionsAt = m_row->count();
}

void AppBar::setTitle(const QString &title)
{
    m_title->setText(title);
}

QString AppBar::title() const
{
    return m_title->text();
}

void AppBar::setCentredTitle(bool centred)
{
    m_title->setAlignment(centred ? Qt::AlignCenter : Qt::AlignLeading | Qt::AlignVCenter);
}

void AppBar::setBackground(const QColor &color)
{
    m_background = color;
    update();
}

QToolButton *AppBar::showBackButton(int iconSize)
{
    // A second call returns the first button and ignores `iconSize`. Making the shortcuts twice
    // would leave the keys ambiguous, and Qt does not emit activated() for an ambiguous shortcut.
    if (m_back)
        return m_back;
    m_back = new QToolButton(this);
    m_back->setAutoRaise(true);
    m_back->setIcon(Icons::arrowBack(UiKit::colours().ink));
    m_back->setIconSize(QSize(iconSize, iconSize));
    auto name = [back = m_back] {
        back->setToolTip(tr_("back"));
        back->setAccessibleName(tr_("back"));
    };
    name();
    // The button is the context object, so the connection ends with it and the lambda cannot run
    // on a deleted button.
    connect(&TranslationService::instance(), &TranslationService::languageChanged, m_back, name);
    connect(m_back, &QToolButton::clicked, this, [] {
        if (Router *r = Router::instance())
            r->back();
    });
    // The keys leave the screen the bar is on, whatever notice shows (a
    // passing notice never takes a key); they work while the focus is on
    // that screen, so never from a dialog above it.
    QWidget *screen = parentWidget() ? parentWidget() : this;
    // The parent was read just above, once, so the bar needs its parent before this call. Without
    // one the shortcuts cover only the bar and its children.
    for (const QKeySequence &keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::ALT | Qt::Key_Left)}) {
        auto *shortcut = new QShortcut(keys, screen);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        // The shortcut belongs to the screen, but the context here is the bar, so nothing runs
        // with a bar that is gone.
        connect(shortcut, &QShortcut::activated, this, [this] {
            if (Router *r = Router::instance())
                r->leaveFrom(this);
        });
    }
    m_row->insertWidget(0, m_back);
    ++m_actionsAt;
    return m_back;
}

QToolButton *AppBar::addAction(const QIcon &icon, const QString &toolTip)
{
    return setUpAction(new QToolButton(this), icon, toolTip);
}

MenuButton *AppBar::addMenuButton(const QIcon &icon, const QString &toolTip)
{
    return setUpAction(new MenuButton(this), icon, toolTip);
}

// Returning the button's own type spares addMenuButton() a cast. The template is defined here
// because only the two functions above use it.
template <class Button> Button *AppBar::setUpAction(Button *b, const QIcon &icon, const QString &toolTip)
{
    b->setAutoRaise(true);
    b->setIcon(icon);
    b->setIconSize(QSize(24, 24));
    b->setToolTip(toolTip);
    b->setAccessibleName(toolTip);
    m_row->addWidget(b);
    return b;
}

void AppBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_background);
}
