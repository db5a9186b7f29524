/*
 * Applies a chosen language to the running texts, stores its code and leaves the screen. The step
 * back does not depend on the store's answer, which only reaches the caller.
 */
#include "app/modules/language/controllers/language_controller.h"

#include "app/common/util/app_logger.h"
#include "app/helper/shared_preference_helper.h"
#include "framework/router.h"
#include "framework/translation_service.h"
#include "logging/log_categories.h"

bool LanguageController::updateLanguageMode(const QLocale &locale)
{
    // Only the language is kept, not the country: en_US and en_GB both give "en".
    const QString code = QLocale::languageToCode(locale.language());
    qCInfo(lcLanguage).noquote() << AppLogger::infoLine(
        this, QStringLiteral("updateLanguageMode - languageCode: ") + code);
    qCInfo(lcLanguage).noquote() << AppLogger::infoLine(
        this, QStringLiteral("updateLanguageMode - stored: ") + SharedPreference::getString());
    // The language changes for this run even when storing it fails.
    TranslationService::instance().updateLocale(locale);
    const bool stored = SharedPreference::setString(code);
    if (Router *router = Router::instance())
        router->back();
    return stored;
}
