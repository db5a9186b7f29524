// kelvory_catalog_server: the local catalog on 127.0.0.1 for running the
// app without the real service.
//   kelvory_catalog_server [--port N] [--folder DIR]... [--page-size N] [--verdict-cache FILE]
#include "local_catalog_service.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QTextStream>
#include <cstdio>

int main(int argc, char **argv)
{
    // Rendering needs a GUI application (fonts of SVG text) but no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Clip art is full of what the SVG renderer does not draw (filters,
    // fonts): it says so for every file, which tells nothing here.
    if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES"))
        QLoggingCategory::setFilterRules(QStringLiteral("qt.svg=false"));
    QCoreApplication::setApplicationName(QStringLiteral("kelvory_catalog_server"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Serves a catalog of coloring pages on 127.0.0.1."));
    parser.addHelpOption();
    QCommandLineOption portOption(QStringLiteral("port"),
                                  QStringLiteral("Port to listen on (0: any free port)."),
                                  QStringLiteral("N"), QStringLiteral("0"));
    QCommandLineOption folderOption(
        QStringLiteral("folder"),
        QStringLiteral("Folder of line-art pictures (.svg, .png), or of a clip-art collection in category "
                       "folders (its coloring pages are chosen); may be given more than once; none: built-in "
                       "drawings."),
        QStringLiteral("DIR"));
    QCommandLineOption verdictOption(
        QStringLiteral("verdict-cache"),
        QStringLiteral("File keeping which clip-art pictures are coloring pages."), QStringLiteral("FILE"),
        CatalogLibrary::defaultVerdictCache());
    QCommandLineOption pageSizeOption(QStringLiteral("page-size"),
                                      QStringLiteral("Entries per page (default 20)."), QStringLiteral("N"),
                                      QStringLiteral("20"));
    parser.addOptions({portOption, folderOption, pageSizeOption, verdictOption});
    parser.process(app);

    QTextStream err(stderr);
    bool ok = false;
    const uint port = parser.value(portOption).toUInt(&ok);
    if (!ok || port > 65535) {
        err << "--port needs a number from 0 to 65535\n";
        return 2;
    }
    const int pageSize = parser.value(pageSizeOption).toInt(&ok);
    if (!ok || pageSize < 1) {
        err << "--page-size needs a positive number\n";
        return 2;
    }

    LocalCatalogService service(parser.values(folderOption), parser.value(verdictOption));
    service.setPageSize(pageSize);
    if (!service.listen(quint16(port))) {
        err << "kelvory_catalog_server: " << service.errorString() << "\n";
        return 1;
    }
    QTextStream out(stdout);
    out << "listening on " << service.origin() << Qt::endl;
    out << service.library().pictures().size() << " pictures, " << service.library().topBooks().size()
        << " books" << Qt::endl;
    return app.exec();
}
