/*
 * Defines the logging categories and lists them for code that has to go through them all. Each
 * macro defines a function that returns its own static category object, created at the first call.
 * The list in all() is kept by hand: a new category needs its declaration in the header, its
 * definition here and an entry there, and the compiler does not notice when that entry is left
 * out.
 */
#include "logging/log_categories.h"

// Code refers to the function name, while logging rules match the quoted string, so changing a
// string silently detaches the rules written for it. For example, "kelvory.platform.*.debug=true"
// switches on debug lines for the five platform categories and leaves the others at warnings.
Q_LOGGING_CATEGORY(lcRouter, "kelvory.framework.router", QtWarningMsg)

Q_LOGGING_CATEGORY(lcPainter, "kelvory.painter.engine", QtWarningMsg)
Q_LOGGING_CATEGORY(lcPainterView, "kelvory.painter.view", QtWarningMsg)

Q_LOGGING_CATEGORY(lcConnectivity, "kelvory.platform.connectivity", QtWarningMsg)
Q_LOGGING_CATEGORY(lcGallery, "kelvory.platform.gallery", QtWarningMsg)
Q_LOGGING_CATEGORY(lcImageLoader, "kelvory.platform.image_loader", QtWarningMsg)
Q_LOGGING_CATEGORY(lcPageFiles, "kelvory.platform.page_files", QtWarningMsg)
Q_LOGGING_CATEGORY(lcSingleInstance, "kelvory.platform.single_instance", QtWarningMsg)

Q_LOGGING_CATEGORY(lcColoring, "kelvory.app.coloring", QtWarningMsg)
Q_LOGGING_CATEGORY(lcBookDetail, "kelvory.app.book_detail", QtWarningMsg)
Q_LOGGING_CATEGORY(lcColoringBook, "kelvory.app.coloring_book", QtWarningMsg)
Q_LOGGING_CATEGORY(lcColoringBookDetail, "kelvory.app.coloring_book_detail", QtWarningMsg)
Q_LOGGING_CATEGORY(lcDio, "kelvory.app.dio", QtWarningMsg)
Q_LOGGING_CATEGORY(lcDraftImage, "kelvory.app.draft_image", QtWarningMsg)
Q_LOGGING_CATEGORY(lcDraftSaver, "kelvory.app.draft_saver", QtWarningMsg)
Q_LOGGING_CATEGORY(lcDraftStore, "kelvory.app.draft_store", QtWarningMsg)
Q_LOGGING_CATEGORY(lcLanguage, "kelvory.app.language", QtWarningMsg)
Q_LOGGING_CATEGORY(lcMyPages, "kelvory.app.my_pages", QtWarningMsg)
Q_LOGGING_CATEGORY(lcNewestImage, "kelvory.app.newest_image", QtWarningMsg)
Q_LOGGING_CATEGORY(lcPdfBook, "kelvory.app.pdf_book", QtWarningMsg)
Q_LOGGING_CATEGORY(lcPopularImage, "kelvory.app.popular_image", QtWarningMsg)
Q_LOGGING_CATEGORY(lcPrint, "kelvory.app.print", QtWarningMsg)
Q_LOGGING_CATEGORY(lcRecoveryJournal, "kelvory.app.recovery_journal", QtWarningMsg)
Q_LOGGING_CATEGORY(lcSearch, "kelvory.app.search", QtWarningMsg)
Q_LOGGING_CATEGORY(lcSetting, "kelvory.app.setting", QtWarningMsg)
Q_LOGGING_CATEGORY(lcSnackBar, "kelvory.app.snackbar", QtWarningMsg)
Q_LOGGING_CATEGORY(lcStartupRecovery, "kelvory.app.startup_recovery", QtWarningMsg)

Q_LOGGING_CATEGORY(lcCatalogService, "kelvory.tools.catalog_service", QtWarningMsg)

QList<LogCategories::Category> LogCategories::all()
{
    // These are function addresses, not calls, so building the list creates no category. A caller
    // invokes an entry to reach its object, as in all().first()().categoryName(), which gives
    // "kelvory.framework.router".
    return {lcRouter,
            lcPainter,
            lcPainterView,
            lcConnectivity,
            lcGallery,
            lcImageLoader,
            lcPageFiles,
            lcSingleInstance,
            lcColoring,
            lcBookDetail,
            lcColoringBook,
            lcColoringBookDetail,
            lcDio,
            lcDraftImage,
            lcDraftSaver,
            lcDraftStore,
            lcLanguage,
            lcMyPages,
            lcNewestImage,
            lcPdfBook,
            lcPopularImage,
            lcPrint,
            lcRecoveryJournal,
            lcSearch,
            lcSetting,
            lcSnackBar,
            lcStartupRecovery,
            lcCatalogService};
}
