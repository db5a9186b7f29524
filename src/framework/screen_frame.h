#pragma once
// The application frame's content widget: hosts the navigation stack, the
// dialog routes above it, the notices, the loading overlay and the keyboard's
// focus ring over them all. Creating it
// makes its Router, NoticeService and LoadingOverlay the process's current
// ones; destroying it closes every controller.
#include <QWidget>
#include <functional>

class QStackedWidget;
class Router;
class NoticeService;
class LoadingOverlay;
class FocusRing;

class ScreenFrame : public QWidget {
    Q_OBJECT
public:
    explicit ScreenFrame(QWidget *parent = nullptr);
    ~ScreenFrame() override;

    static ScreenFrame *instance();

    Router *router() const { return m_router; }
    NoticeService *notices() const { return m_notices; }
    LoadingOverlay *loading() const { return m_loading; }
    FocusRing *focusRing() const { return m_focusRing; }
    QStackedWidget *pages() const { return m_pages; }
    // Where dialog routes (their barrier and content) take their style sheet
    // from: asked at every dialog, so a theme switched meanwhile shows.
    void setDialogStyleSheet(std::function<QString()> source) { m_dialogStyleSheet = std::move(source); }
    QString dialogStyleSheet() const { return m_dialogStyleSheet ? m_dialogStyleSheet() : QString(); }
    // Gives the open dialogs the current sheet (after a theme switch).
    void restyleDialogs();
    // Keeps dialogs, notices, the overlay and the focus ring stacked in that
    // order.
    void raiseLayers();

protected:
    void resizeEvent(QResizeEvent *event) override;
    // Esc that nothing on the screens used closes the notice shown.
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QStackedWidget *m_pages;
    Router *m_router;
    NoticeService *m_notices;
    LoadingOverlay *m_loading;
    FocusRing *m_focusRing;
    std::function<QString()> m_dialogStyleSheet;
};
