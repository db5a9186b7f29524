#pragma once
// The application frame: the one window, holding the navigation stack
// (ScreenFrame), the themes, the current language and the translation table.
#include <QElapsedTimer>
#include <QList>
#include <QLocale>
#include <QWidget>

#include "framework/router.h"

class PageOpener;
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
    // Where drops and pastes of one's own pages go.
    PageOpener *pageOpener() const { return m_pages; }

    // Right-to-left for "ar", "fa", "he", "ps" and "ur".
    static Qt::LayoutDirection directionFor(const QLocale &locale);

    // Reports the first painted frame of the initial route on stdout
    // ("first-frame <ms since the frame was made> <route>") and closes the
    // window: used by the start-up benchmark and the start test.
    void exitAfterFirstFrame();

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void applyDirection();

    Settings m_settings;
    ScreenFrame *m_screens;
    PageOpener *m_pages;
    bool m_applyingTheme = false;
    bool m_exitAfterFirstFrame = false;
    bool m_iconSet = false;
    QElapsedTimer m_sinceCreated;
};
