#pragma once
// How the executable brings the application up, in the steps that do not
// depend on its command line: one place, so that whatever starts the app
// (the executable, a fresh process in a test) starts it the same way.
#include "app/app_frame.h"

#include <QStringList>

class QCommandLineParser;

class AppStartup {
public:
    // The heap policy and cache budgets, names (they pick the per-user
    // folders), the style, and the toolkit's own texts in English. Right
    // after the application object is made.
    static void prepareApplication();
    // The preferences store loaded, the themes made and applied, and the
    // frame's settings: the route table, the initial route, the system's
    // locale.
    static AppFrame::Settings frameSettings();

    // The command line's options and its page files.
    static void addOptions(QCommandLineParser &parser);
    // The page files named on `arguments` (the program's name first), in
    // the order given.
    static QStringList pageFiles(const QStringList &arguments);
    // `arguments` (without the program's name) as they are handed to the
    // copy already running, whose working folder may be another: names of
    // existing files made absolute, the rest as typed.
    static QStringList forHandOver(const QStringList &arguments);

    static inline const QString originOption = QStringLiteral("catalog-origin");
};
