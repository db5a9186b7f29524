/*
 * Sets up the one shared TranslationService, so the texts stay in place for whatever runs later in
 * the same process.
 */
#include "app_texts.h"

#include "config/translation/app_translation.h"
#include "framework/translation_service.h"

namespace TestSupport {
void useAppTextsInEnglish()
{
    auto &t = TranslationService::instance();
    t.setKeys(AppTranslation().keys());
    t.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    t.setFallbackLocale(QLocale(QLocale::English, QLocale::UnitedStates));
}
} // namespace TestSupport
