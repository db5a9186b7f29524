/*
 * Finds texts in tables keyed by locale name and tells the interface when the locale changes. The
 * search in text() is decided key by key, so a partly filled table is completed by the ones tried
 * after it. A key that is present with an empty text counts as found.
 */
#include "framework/translation_service.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

TranslationService &TranslationService::instance()
{
    static TranslationService service;
    return service;
}

QString TranslationService::tableName(const QLocale &locale)
{
    const QString lang = QLocale::languageToCode(locale.language());
    const QString country = QLocale::territoryToCode(locale.territory());
    return country.isEmpty() ? lang : lang + QLatin1Char('_') + country;
}

static QString languagePart(const QString &tableName)
{
    return tableName.section(QLatin1Char('_'), 0, 0);
}

QString TranslationService::text(const QString &key) const
{
    if (!m_locale)
        return key;
    const QString name = tableName(*m_locale);
    auto exact = m_keys.constFind(name);
    if (exact != m_keys.constEnd() && exact->contains(key))
        return exact->value(key);
    const QString lang = QLocale::languageToCode(m_locale->language());
    // QMap iterates in key order: for en_AU without a table of its own, en_GB is tried before
    // en_US. A table named just "en" is reached here too.
    for (auto it = m_keys.constBegin(); it != m_keys.constEnd(); ++it) {
        if (languagePart(it.key()) == lang && it->contains(key))
            return it->value(key);
    }
    if (m_fallback) {
        auto fb = m_keys.constFind(tableName(*m_fallback));
        if (fb != m_keys.constEnd() && fb->contains(key))
            return fb->value(key);
        auto fbLang = m_keys.constFind(QLocale::languageToCode(m_fallback->language()));
        if (fbLang != m_keys.constEnd() && fbLang->contains(key))
            return fbLang->value(key);
    }
    return key;
}

void TranslationService::updateLocale(const QLocale &locale)
{
    // Set before anyone is told, because listeners that call text() must already get the new
    // language.
    m_locale = locale;
    emit languageChanged();
    // Top-level widgets need a QApplication; under a plain QCoreApplication only the signal goes
    // out.
    if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
        const auto windows = QApplication::topLevelWidgets();
        for (QWidget *w : windows) {
            QEvent ev(QEvent::LanguageChange);
            QCoreApplication::sendEvent(w, &ev);
        }
    }
}
