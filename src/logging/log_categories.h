#pragma once
// Every diagnostic category of Kelvory, named kelvory.<layer>.<area> (layers:
// framework, painter, platform, app, tools). Each writes warnings and errors
// by default; information and debug lines appear only when QT_LOGGING_RULES
// enables them, e.g. "kelvory.*.info=true;kelvory.*.debug=true".
// QtCore only, so that every layer can link it, the painting engine and the
// local catalog service included.
#include <QList>
#include <QLoggingCategory>

// framework
Q_DECLARE_LOGGING_CATEGORY(lcRouter)

// painter
Q_DECLARE_LOGGING_CATEGORY(lcPainter)
Q_DECLARE_LOGGING_CATEGORY(lcPainterView)

// platform
Q_DECLARE_LOGGING_CATEGORY(lcConnectivity)
Q_DECLARE_LOGGING_CATEGORY(lcGallery)
Q_DECLARE_LOGGING_CATEGORY(lcImageLoader)
Q_DECLARE_LOGGING_CATEGORY(lcPageFiles)
Q_DECLARE_LOGGING_CATEGORY(lcSingleInstance)

// app
Q_DECLARE_LOGGING_CATEGORY(lcColoring)
Q_DECLARE_LOGGING_CATEGORY(lcBookDetail)
Q_DECLARE_LOGGING_CATEGORY(lcColoringBook)
Q_DECLARE_LOGGING_CATEGORY(lcColoringBookDetail)
Q_DECLARE_LOGGING_CATEGORY(lcDio)
Q_DECLARE_LOGGING_CATEGORY(lcDraftImage)
Q_DECLARE_LOGGING_CATEGORY(lcDraftSaver)
Q_DECLARE_LOGGING_CATEGORY(lcDraftStore)
Q_DECLARE_LOGGING_CATEGORY(lcLanguage)
Q_DECLARE_LOGGING_CATEGORY(lcMyPages)
Q_DECLARE_LOGGING_CATEGORY(lcNewestImage)
Q_DECLARE_LOGGING_CATEGORY(lcPdfBook)
Q_DECLARE_LOGGING_CATEGORY(lcPopularImage)
Q_DECLARE_LOGGING_CATEGORY(lcPrint)
Q_DECLARE_LOGGING_CATEGORY(lcRecoveryJournal)
Q_DECLARE_LOGGING_CATEGORY(lcSearch)
Q_DECLARE_LOGGING_CATEGORY(lcSetting)
Q_DECLARE_LOGGING_CATEGORY(lcSnackBar)
Q_DECLARE_LOGGING_CATEGORY(lcStartupRecovery)

// tools
Q_DECLARE_LOGGING_CATEGORY(lcCatalogService)

namespace LogCategories {
using Category = const QLoggingCategory &(*)();
// Every category defined in log_categories.cpp, in the order above.
QList<Category> all();
} // namespace LogCategories
