#include "app/app_frame.h"
#include "app/app_startup.h"
#include "app/modules/my_pages/page_opener.h"
#include "app/modules/recovery/startup_recovery.h"
#include "app/providers/draft_image_provider.h"
#include "config/catalog_origin.h"
#include "platform/network_image_loader.h"
#include "platform/single_instance.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QFontDatabase>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QThread>
#include <cstdio>
#include <memory>

int main(int argc, char **argv)
{
    // Made before the application so that it goes after it: the draft
    // database closes in the application's destructor, and no other copy may
    // open it before then.
    SingleInstance instance;
    // 1. The toolkit, so platform services can be used before the first frame.
    QApplication app(argc, argv);
    AppStartup::prepareApplication();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Kelvory, a coloring book"));
    parser.addHelpOption();
    parser.addVersionOption();
    AppStartup::addOptions(parser);
    parser.process(app);
    if (parser.isSet(AppStartup::originOption)) {
        QString error;
        if (!CatalogOrigin::setOrigin(parser.value(AppStartup::originOption), &error)) {
            std::fprintf(stderr, "kelvory: %s\n", qPrintable(error));
            return 2;
        }
    }

    // One copy per data folder: a later start hands its command line to the
    // running window and ends before it opens anything.
    const bool reportInstance = qEnvironmentVariableIsSet("KELVORY_REPORT_INSTANCE");
    const QString dataDir = QFileInfo(DraftImageProvider::defaultPath()).absolutePath();
    switch (instance.claim(dataDir, AppStartup::forHandOver(QCoreApplication::arguments().mid(1)))) {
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
    case SingleInstance::Claim::TooLong:
        std::fprintf(stderr,
                     "kelvory: the command line is too long to hand to the copy running on %s "
                     "(at most %lld MB); open fewer files at once\n",
                     qPrintable(dataDir), static_cast<long long>(SingleInstance::maxHandOverBytes >> 20));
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

    // 2.-5. The preferences, the route table, the themes, the system's locale.
    const AppFrame::Settings settings = AppStartup::frameSettings();
    // 6. The frame.
    auto window = std::make_unique<AppFrame>(settings);
    AppFrame &frame = *window;
    // Another start on this data: the window comes to the front, whatever
    // the command line was.
    QObject::connect(&instance, &SingleInstance::argumentsReceived, &frame,
                     [&frame, reportInstance](const QStringList &arguments) {
                         SingleInstance::bringToFront(&frame);
                         // Files it was started with open here.
                         QStringList command = arguments;
                         command.prepend(QCoreApplication::applicationFilePath());
                         frame.pageOpener()->openFiles(AppStartup::pageFiles(command));
                         if (reportInstance) {
                             const QJsonDocument list(QJsonArray::fromStringList(arguments));
                             std::printf("arguments-received %s\n",
                                         list.toJson(QJsonDocument::Compact).constData());
                             std::fflush(stdout);
                         }
                     });
    if (reportInstance) {
        QObject::connect(frame.pageOpener(), &PageOpener::pageOpened, &frame, [](qint64 id) {
            std::printf("page-opened %lld\n", static_cast<long long>(id));
            std::fflush(stdout);
        });
    }
    const bool exitAfterFirstFrame = qEnvironmentVariableIsSet("KELVORY_EXIT_AFTER_FIRST_FRAME");
    if (exitAfterFirstFrame)
        frame.exitAfterFirstFrame();
    frame.start();
    // A drawing that a coloring screen had not saved when the process died
    // is offered back once the first frame is on screen.
    if (!exitAfterFirstFrame)
        StartupRecovery::afterFirstFrame(&frame);
    frame.show();
    // Files named on the command line ("Open with", a drop on the icon).
    if (!exitAfterFirstFrame)
        frame.pageOpener()->openFiles(parser.positionalArguments());
    const int code = app.exec();
    // The window, then the shared picture loader with its network threads,
    // while the application is whole.
    window.reset();
    NetworkImageLoader::release();
    return code;
}
