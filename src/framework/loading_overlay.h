#pragma once
// The loading overlay: a progress indicator in the middle of the window that
// never takes input from the screen beneath it. show() and dismiss() are
// balanced by the caller; dismiss() fades it out.
#include <QWidget>

class QPropertyAnimation;

class LoadingOverlay : public QWidget {
    Q_OBJECT
public:
    static LoadingOverlay *instance();

    explicit LoadingOverlay(QWidget *host);
    ~LoadingOverlay() override;

    void showOverlay();
    void dismiss();
    bool isActive() const { return m_active; }

protected:
    void paintEvent(QPaintEvent *) override;
    void timerEvent(QTimerEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_active = false;
    int m_timer = 0;
    qreal m_opacity = 0;
    QPropertyAnimation *m_fade = nullptr;
    Q_PROPERTY(qreal overlayOpacity MEMBER m_opacity NOTIFY opacityChanged)
signals:
    void opacityChanged();
};
