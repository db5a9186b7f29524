/*
 * Builds the about card and puts it on screen through the router. The static show() asks for the
 * application information first and creates a dialog only when a version is known and a router
 * exists; the constructor then takes the version and date as plain arguments and looks up neither.
 * Both buttons find the router at the moment of the click: one goes back, the other moves to the
 * licences page. The texts are fetched once, while the card is being built.
 */
#include "app/modules/setting/views/widgets/about_dialog.h"

#include "app/common/ui_kit.h"
#include "app/common/util/app_logger.h"
#include "app/modules/setting/views/widgets/licenses_page.h"
#include "config/build_settings.h"
#include "framework/router.h"
#include "framework/translation_service.h"
#include "logging/log_categories.h"
#include "platform/app_info.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Word wrap lets a long translation grow downwards inside the card's limited width, and mouse
// selection lets the user copy the text.
QLabel *paragraph(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setWordWrap(true);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}
} // namespace

QString AboutDialog::ownershipLine(const QDate &today)
{
    // A date in 2025 gives "©2025 " and then the name, whose bytes are read as UTF-8.
    return QStringLiteral("©") + QString::number(today.year()) + QLatin1Char(' ') +
           QString::fromUtf8(BuildSettings::webName);
}

AboutDialog::AboutDialog(const QString &version, const QDate &today, QWidget *parent) : QFrame(parent)
{
    UiKit::makeDialogCard(this);
    setMaximumWidth(460);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 12);
    column->setSpacing(0);

    auto *head = new QHBoxLayout;
    head->setSpacing(24);
    auto *logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("aboutLogo"));
    logo->setPixmap(QIcon(QStringLiteral(":/assets/images/logo_1.png")).pixmap(50, 50));
    logo->setFixedSize(50, 50);
    head->addWidget(logo, 0, Qt::AlignTop);
    auto *names = new QVBoxLayout;
    auto *title = new QLabel(tr_("appTitle"), this);
    title->setObjectName(QStringLiteral("aboutName"));
    QFont f = title->font();
    // Scales the inherited size, so the name stays in proportion to the application font: 10 pt
    // becomes 14 pt. This needs a font sized in points, since pointSizeF() is -1 for one sized in
    // pixels.
    f.setPointSizeF(f.pointSizeF() * 1.4);
    title->setFont(f);
    names->addWidget(title);
    auto *versionLabel = new QLabel(version, this);
    versionLabel->setObjectName(QStringLiteral("aboutVersion"));
    names->addWidget(versionLabel);
    names->addSpacing(12);
    auto *owner = new QLabel(ownershipLine(today), this);
    owner->setObjectName(QStringLiteral("aboutOwnership"));
    names->addWidget(owner);
    head->addLayout(names, 1);
    column->addLayout(head);

    // Each key serves twice, as the translation key and as the label's object name, so renaming
    // one changes both.
    for (const char *key : {"aboutContent", "aboutDeveloper", "aboutContact"}) {
        column->addSpacing(20);
        QLabel *p = paragraph(tr_(key), this);
        p->setObjectName(QString::fromLatin1(key));
        column->addWidget(p);
    }

    // The toolkit's standard buttons, with its English captions.
    auto *buttons = new QDialogButtonBox(this);
    // The roles only decide where the box places the buttons; the box's own signals are not
    // connected, and each button's clicked signal is used instead.
    m_licenses = buttons->addButton(QStringLiteral("View licenses"), QDialogButtonBox::HelpRole);
    m_close = buttons->addButton(QDialogButtonBox::Close);
    m_licenses->setFlat(true);
    m_close->setFlat(true);
    // Some styles give standard buttons an icon, drawn over the text by the
    // flat link look: the caption alone, like "View licenses".
    m_close->setIcon(QIcon());
    column->addSpacing(16);
    column->addWidget(buttons);
    connect(m_close, &QPushButton::clicked, this, [] {
        if (Router *r = Router::instance())
            r->back();
    });
    connect(m_licenses, &QPushButton::clicked, this, [] {
        if (Router *r = Router::instance())
            r->to<LicensesPage>([] { return new LicensesPage; });
    });
}

bool AboutDialog::show()
{
    const AppInfo info = AppInfo::current();
    // An empty version is the sign that the query failed.
    if (info.version.isEmpty()) {
        qCWarning(lcSetting).noquote() << AppLogger::errorLine(
            nullptr, QStringLiteral("AboutDialog - error: no application information"));
        return false;
    }
    if (Router *r = Router::instance()) {
        // The dialog is made without a parent and no pointer to it is kept here. The year is fixed
        // at this moment. Alpha 0x80 is 128 of 255, hence the half-dark barrier.
        r->openDialog(new AboutDialog(info.version, QDate::currentDate()), QColor(0, 0, 0, 0x80));
        return true;
    }
    // Without a router no dialog is created, and unlike the failure above this one leaves no log
    // line.
    return false;
}
