/*
 * Builds the settings screen as an app bar over a scrolling column of three rounded panels, each
 * holding one clickable row. The view's constructor makes the bar and the rows first, connects the
 * clicks, and then calls retranslate(), which fills in all their texts. A click leads to the
 * browser, to the language route or to the about dialog. A language change arrives through
 * changeEvent() and runs the same retranslate(), so no text is set anywhere else. The rows are
 * buttons made of child labels, and paint only their own highlight.
 */
#include "app/modules/setting/views/setting_view.h"

#include "app/common/icons.h"
#include "app/common/ui_kit.h"
#include "app/common/util/app_logger.h"
#include "app/modules/setting/views/widgets/about_dialog.h"
#include "app/modules/widgets/app_bar.h"
#include "config/build_settings.h"
#include "framework/router.h"
#include "framework/translation_service.h"
#include "logging/log_categories.h"
#include "platform/url_launcher.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// A rounded white panel holding rows.
QWidget *group(QWidget *parent, SettingRow *row)
{
    auto *panel = new QFrame(parent);
    // The style sheet selects by this name. A plain QFrame selector would also match the labels
    // inside the row, since QLabel is a QFrame, and give them the white rounded background.
    panel->setObjectName(QStringLiteral("settingsGroup"));
    panel->setStyleSheet(QStringLiteral("QFrame#settingsGroup { background: white; border-radius: 12px; }"));
    auto *l = new QVBoxLayout(panel);
    l->setContentsMargins(0, 6, 0, 6);
    // The layout makes the panel the row's parent, so the panel owns the row from here on,
    // whichever parent it was created with.
    l->addWidget(row);
    return panel;
}
} // namespace

SettingRow::SettingRow(const QIcon &icon, QWidget *parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(16);
    auto *iconLabel = new QLabel(this);
    iconLabel->setPixmap(icon.pixmap(24, 24));
    row->addWidget(iconLabel);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = new QLabel(this);
    QFont f = m_title->font();
    f.setWeight(QFont::Medium);
    m_title->setFont(f);
    m_subtitle = new QLabel(this);
    QPalette pal = m_subtitle->palette();
    // This is the grey #757575: the constructor takes no notice of the leading alpha byte. The
    // arrow below reuses the palette and so gets the same grey.
    pal.setColor(QPalette::WindowText, QColor(0xFF757575));
    m_subtitle->setPalette(pal);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    // The stretch of 1 gives the texts all the spare width and keeps the arrow at the far edge.
    row->addLayout(texts, 1);
    auto *arrow = new QLabel(QStringLiteral("›"), this);
    arrow->setPalette(pal);
    row->addWidget(arrow);
}

void SettingRow::setTexts(const QString &title, const QString &subtitle)
{
    m_title->setText(title);
    m_subtitle->setText(subtitle);
    // The button's own text is not drawn, because paintEvent() leaves it out. It is set so that
    // assistive tools have a name for the row, and it must stay equal to the visible title.
    setText(title);
    setAccessibleDescription(subtitle);
}

QSize SettingRow::sizeHint() const
{
    // The size follows the labels in the layout, so a longer translation makes the row ask for
    // more room.
    return layout() ? layout()->sizeHint() : QAbstractButton::sizeHint();
}

QString SettingRow::title() const
{
    return m_title->text();
}

QString SettingRow::subtitle() const
{
    return m_subtitle->text();
}

void SettingRow::keyPressEvent(QKeyEvent *event)
{
    // Space is the button's own; Enter presses it too.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        click();
    else
        QAbstractButton::keyPressEvent(event);
}

void SettingRow::paintEvent(QPaintEvent *)
{
    // Hover and keyboard focus share one look, black at 15 of 255, about 6 %. The labels are child
    // widgets and are painted on top of it. The base class is not called, as its paintEvent() is
    // pure virtual.
    if (m_hover || hasFocus()) {
        QPainter p(this);
        p.fillRect(rect(), QColor(0, 0, 0, 0x0F));
    }
}

SettingView::SettingView(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    const ThemeTokens &colours = UiKit::colours();
    pal.setColor(QPalette::Window, colours.screenBackground);
    setPalette(pal);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The bar must be a direct child of this view, because showBackButton() ties its shortcuts to
    // the bar's parent.
    m_bar = new AppBar(this);
    m_bar->showBackButton();
    column->addWidget(m_bar);

    auto *scroll = new QScrollArea(this);
    // The body takes the width of the viewport instead of its own size hint, so the panels stretch
    // with the window.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The rows are the stops of Tab (the area scrolls to the one focused).
    scroll->setFocusPolicy(Qt::NoFocus);
    auto *body = new QWidget(scroll);
    body->setAutoFillBackground(true);
    body->setPalette(pal);
    auto *groups = new QVBoxLayout(body);
    groups->setContentsMargins(16, 16, 16, 16);
    groups->setSpacing(16);
    m_privacy = new SettingRow(Icons::privacyTip(colours.ink), body);
    m_language = new SettingRow(Icons::language(colours.ink), body);
    m_about = new SettingRow(Icons::info(colours.ink), body);
    groups->addWidget(group(body, m_privacy));
    groups->addWidget(group(body, m_language));
    groups->addWidget(group(body, m_about));
    // Takes up the height left below the last panel, so that the panels stay at the top in a tall
    // window.
    groups->addStretch(1);
    scroll->setWidget(body);
    column->addWidget(scroll, 1);

    connect(m_privacy, &SettingRow::clicked, this, [this] { openUrl(); });
    connect(m_language, &SettingRow::clicked, this, [] {
        // Without a router the click does nothing.
        if (Router *r = Router::instance())
            r->toNamed(QStringLiteral("/language"));
    });
    connect(m_about, &SettingRow::clicked, this, &SettingView::showAboutDialog);
    // This has to come after the bar and the three rows are made, since it uses all four pointers
    // unchecked.
    retranslate();
}

QUrl SettingView::privacyUrl()
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(QString::fromUtf8(BuildSettings::webHost));
    // The leading slash is required: a URL that has a host is not valid with a relative path.
    url.setPath(QStringLiteral("/privacy-policy"));
    return url;
}

bool SettingView::openUrl()
{
    const QUrl url = privacyUrl();
    if (UrlLauncher::launch(url))
        return true;
    // Nobody waits for this: the failure reaches the log only.
    qCWarning(lcSetting).noquote() << AppLogger::errorLine(this, QStringLiteral("Could not launch ") +
                                                                     url.toString());
    return false;
}

void SettingView::showAboutDialog()
{
    AboutDialog::show();
}

void SettingView::retranslate()
{
    m_bar->setTitle(tr_("setting"));
    setAccessibleName(tr_("setting"));
    m_privacy->setTexts(tr_("privacy"), tr_("privacyDescription"));
    m_language->setTexts(tr_("language"), tr_("languageDescription"));
    m_about->setTexts(tr_("about"), tr_("aboutDescription"));
}

void SettingView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    // The base class still gets each event, including the language change handled above.
    QWidget::changeEvent(event);
}
