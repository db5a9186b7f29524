#include "app/app_frame.h"
#include "app/helper/device_helper.h"
#include "app/helper/shared_preference_helper.h"
#include "app/modules/recovery/startup_recovery.h"
#include "app/providers/draft_image_provider.h"
#include "app/routes/app_pages.h"
#include "config/build_settings.h"
#include "config/catalog_origin.h"
#include "config/theme/app_theme.h"
#include "platform/single_instance.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QFontDatabase>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QStyleFactory>
#include <QThread>
#include <cstdio>

int main(int argc, char **argv)
{
    // Made before the application so that it goes after it: the draft
    // database closes in the application's destructor, and no other copy may
    // open it before then.
    SingleInstance instance;
    // 1. The toolkit, so platform services can be used before the first frame.
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Kelvory"));
    QApplication::setApplicationName(QStringLiteral("Kelvory"));
    QApplication::setApplicationVersion(QString::fromLatin1(BuildSettings::version));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Toolkit texts (standard buttons, number formats) stay English.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Kelvory, a coloring book"));
    parser.addHelpOption();
    parser.addVersionOption();
    QCommandLineOption originOption(QStringLiteral("catalog-origin"),
                                    QStringLiteral("Use another catalog service, e.g. http://127.0.0.1:8080 "
                                                   "(plain http only on loopback)."),
                                    QStringLiteral("URL"));
    parser.addOption(originOption);
    parser.process(app);
    if (parser.isSet(originOption)) {
        QString error;
        if (!CatalogOrigin::setOrigin(parser.value(originOption), &error)) {
            std::fprintf(stderr, "kelvory: %s\n", qPrintable(error));
            return 2;
        }
    }

    // One copy per data folder: a later start hands its command line to the
    // running window and ends before it opens anything.
    const bool reportInstance = qEnvironmentVariableIsSet("KELVORY_REPORT_INSTANCE");
    const QString dataDir = QFileInfo(DraftImageProvider::defaultPath()).absolutePath();
    switch (instance.claim(dataDir, QCoreApplication::arguments().mid(1))) {
    case SingleInstance::Claim::First:
        if (reportInstance) {
            std::printf("instance-first\n");
            std::fflush(stdout);
        }
        break;
    case SingleInstance::Claim::HandedOver:
        if (reportInstance)
            std::printf("instance-handed-over\n");
        return 0;
    case SingleInstance::Claim::NoAnswer:
        std::fprintf(stderr, "kelvory: another copy is running on %s but does not answer\n",
                     qPrintable(dataDir));
        return 1;
    }

    // The font database (fontconfig's configuration and cache) fills on a
    // second core while the first screen is being built.
    QPointer<QThread> fonts = QThread::create([] { QFontDatabase::families(); });
    QObject::connect(fonts, &QThread::finished, fonts, &QObject::deleteLater);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [fonts] {
        if (fonts)
            fonts->wait();
    });
    fonts->start();

    // 2. The preferences store.
    SharedPreference::init();
    // 3. Portrait orientation only: a desktop window has no orientation, so
    //    there is nothing to ask for here.
    // 4. Route table and themes.
    AppFrame::Settings settings;
    settings.routes = AppPages::routes();
    settings.initialRoute = AppPages::initial;
    AppTheme::lightTheme1();
    AppTheme::darkTheme1();
    AppTheme::applyForSystem();
    // 5. The operating system's locale starts the texts.
    settings.startLocale = DeviceHelper::systemLocale();
    // 6. The frame.
    AppFrame frame(settings);
    // Another start on this data: the window comes to the front, whatever
    // the command line was.
    QObject::connect(&instance, &SingleInstance::argumentsReceived, &frame,
                     [&frame, reportInstance](const QStringList &arguments) {
                         SingleInstance::bringToFront(&frame);
                         if (reportInstance) {
                             const QJsonDocument list(QJsonArray::fromStringList(arguments));
                             std::printf("arguments-received %s\n",
                                         list.toJson(QJsonDocument::Compact).constData());
                             std::fflush(stdout);
                         }
                     });
    const bool exitAfterFirstFrame = qEnvironmentVariableIsSet("KELVORY_EXIT_AFTER_FIRST_FRAME");
    if (exitAfterFirstFrame)
        frame.exitAfterFirstFrame();
    frame.start();
    // A drawing that a coloring screen had not saved when the process died
    // is offered back once the first frame is on screen.
    if (!exitAfterFirstFrame)
        StartupRecovery::afterFirstFrame(&frame);
    frame.show();
    return app.exec();
}
