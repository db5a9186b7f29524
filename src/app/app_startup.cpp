#include "app/app_startup.h"

#include "app/helper/cache_budgets.h"
#include "app/helper/device_helper.h"
#include "app/helper/shared_preference_helper.h"
#include "app/routes/app_pages.h"
#include "config/build_settings.h"
#include "config/theme/app_theme.h"
#include "platform/pages/page_limits.h"
#include "runtime/heap_policy.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QLocale>
#include <QStyleFactory>

void AppStartup::prepareApplication()
{
    // Freed pictures go back to the system, not into idle heap; what is
    // kept is kept within its budget.
    HeapPolicy::apply();
    CacheBudgets::apply();
    QApplication::setOrganizationName(QStringLiteral("Kelvory"));
    QApplication::setApplicationName(QStringLiteral("Kelvory"));
    QApplication::setApplicationVersion(QString::fromLatin1(BuildSettings::version));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Toolkit texts (standard buttons, number formats) stay English.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Every picture decoded under the page limit's allocation, from the start.
    PageLimits::applyToImageReaders();
}

AppFrame::Settings AppStartup::frameSettings()
{
    SharedPreference::init();
    // A desktop window has no orientation to ask for.
    AppFrame::Settings settings;
    settings.routes = AppPages::routes();
    settings.initialRoute = AppPages::initial;
    AppTheme::lightTheme1();
    AppTheme::darkTheme1();
    AppTheme::applyForSystem();
    // The operating system's locale starts the texts.
    settings.startLocale = DeviceHelper::systemLocale();
    return settings;
}

void AppStartup::addOptions(QCommandLineParser &parser)
{
    parser.addOption(
        QCommandLineOption(originOption,
                           QStringLiteral("Use another catalog service, e.g. http://127.0.0.1:8080 "
                                          "(plain http only on loopback)."),
                           QStringLiteral("URL")));
    parser.addPositionalArgument(
        QStringLiteral("files"),
        QStringLiteral("Pictures (PNG, JPEG, WebP, BMP, SVG) or PDF books to color."),
        QStringLiteral("[files...]"));
}

QStringList AppStartup::pageFiles(const QStringList &arguments)
{
    QCommandLineParser parser;
    addOptions(parser);
    // Unknown options are no files; they were told of at the start.
    parser.parse(arguments);
    return parser.positionalArguments();
}

QStringList AppStartup::forHandOver(const QStringList &arguments)
{
    QStringList handed;
    bool optionValue = false;
    for (const QString &argument : arguments) {
        const bool isOption = argument.startsWith(QLatin1Char('-'));
        if (!optionValue && !isOption && QFileInfo::exists(argument))
            handed.append(QFileInfo(argument).absoluteFilePath());
        else
            handed.append(argument);
        optionValue = !optionValue && isOption && argument == QLatin1String("--") + originOption;
    }
    return handed;
}
