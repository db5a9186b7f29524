#pragma once
// The application frame's content widget: hosts the navigation stack, the
// dialog routes above it, the notices and the loading overlay. Creating it
// makes its Router, NoticeService and LoadingOverlay the process's current
// ones; destroying it closes every controller.
#include <QWidget>
#include <functional>

class QStackedWidget;
class Router;
class NoticeService;
class LoadingOverlay;

class ScreenFrame : public QWidget {
    Q_OBJECT
public:
    explicit ScreenFrame(QWidget *parent = nullptr);
    ~ScreenFrame() override;

    static ScreenFrame *instance();

    Router *router() const { return m_router; }
    NoticeService *notices() const { return m_notices; }
    LoadingOverlay *loading() const { return m_loading; }
    QStackedWidget *pages() const { return m_pages; }
    // Where dialog routes (their barrier and content) take their style sheet
    // from: asked at every dialog, so a theme switched meanwhile shows.
    void setDialogStyleSheet(std::function<QString()> source) { m_dialogStyleSheet = std::move(source); }
    QString dialogStyleSheet() const { return m_dialogStyleSheet ? m_dialogStyleSheet() : QString(); }
    // Gives the open dialogs the current sheet (after a theme switch).
    void restyleDialogs();
    // Keeps dialogs, notices and the overlay stacked in that order.
    void raiseLayers();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QStackedWidget *m_pages;
    Router *m_router;
    NoticeService *m_notices;
    LoadingOverlay *m_loading;
    std::function<QString()> m_dialogStyleSheet;
};
