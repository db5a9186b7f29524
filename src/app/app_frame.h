#pragma once
// The application frame: the one window, holding the navigation stack
// (ScreenFrame), the themes, the current language and the translation table.
#include <QList>
#include <QLocale>
#include <QWidget>

#include "framework/router.h"

class ScreenFrame;

class AppFrame : public QWidget {
    Q_OBJECT
public:
    struct Settings {
        QString initialRoute = QStringLiteral("/home");
        QList<RouteDefinition> routes;
        QLocale startLocale;
        QLocale fallbackLocale = QLocale(QLocale::English, QLocale::UnitedStates);
    };

    explicit AppFrame(Settings settings, QWidget *parent = nullptr);
    ~AppFrame() override;

    // The first build: locale, fallback, texts, title, routes, initial route.
    void start();

    ScreenFrame *screens() const { return m_screens; }

    // Right-to-left for "ar", "fa", "he", "ps" and "ur".
    static Qt::LayoutDirection directionFor(const QLocale &locale);

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyDirection();

    Settings m_settings;
    ScreenFrame *m_screens;
    bool m_applyingTheme = false;
};
