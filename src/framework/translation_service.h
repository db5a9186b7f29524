#pragma once
// Text lookup and the current language.
//
// text(key): with no current locale, the key itself; else the text under the
// key in the table named by the current locale ("vi_VN"); else in a table
// whose language part equals the current language; else in the fallback
// locale's table, then in the table named by the fallback language alone;
// else the key itself.
//
// updateLocale() sets the current locale and asks every screen to read its
// texts again: it emits languageChanged() and sends QEvent::LanguageChange to
// every top-level widget (Qt forwards it to the children).
#include <QLocale>
#include <QMap>
#include <QObject>
#include <QString>
#include <optional>

using TranslationTable = QMap<QString, QMap<QString, QString>>;

class TranslationService : public QObject {
    Q_OBJECT
public:
    static TranslationService &instance();

    void setKeys(const TranslationTable &keys) { m_keys = keys; }
    const TranslationTable &keys() const { return m_keys; }

    void setFallbackLocale(const QLocale &locale) { m_fallback = locale; }
    std::optional<QLocale> fallbackLocale() const { return m_fallback; }
    void setLocale(const QLocale &locale) { m_locale = locale; }
    void clearLocale() { m_locale.reset(); }
    std::optional<QLocale> locale() const { return m_locale; }

    QString text(const QString &key) const;

    // Sets the locale and rebuilds every screen's texts.
    void updateLocale(const QLocale &locale);

    // "vi_VN" for a locale of language vi and country VN.
    static QString tableName(const QLocale &locale);

signals:
    void languageChanged();

private:
    TranslationTable m_keys;
    std::optional<QLocale> m_locale;
    std::optional<QLocale> m_fallback;
};

// Shorthand for views: tr_("appTitle").
inline QString tr_(const char *key) { return TranslationService::instance().text(QString::fromLatin1(key)); }
inline QString tr_(const QString &key) { return TranslationService::instance().text(key); }
