#pragma once
// Notices: floating bars at the bottom of the window, queued and shown one
// at a time. Each slides in for 1 s (ease-out circular), stays until 2 s after
// the start of its slide, then slides out for 1 s and is removed. A swipe
// (drag) downwards dismisses it. isShowing() is true from the request until
// the last queued notice has been removed.
//
// Widgets a screen needs in sight (its tools: keepClearOf) are never
// covered: while one of them is shown, notices rest just above the highest
// of them and slide in and out from behind it.
#include <QColor>
#include <QIcon>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

class QPropertyAnimation;

struct Notice {
    QString text;
    QIcon icon;
    QColor background;
    int durationMs = 2000;
};

class NoticeService : public QObject {
    Q_OBJECT
public:
    static NoticeService *instance();

    explicit NoticeService(QWidget *host);
    ~NoticeService() override;

    void show(const Notice &notice);
    bool isShowing() const { return m_current || !m_queue.isEmpty(); }
    bool isBarShown() const { return m_current != nullptr; }
    // Starts the slide-out of the shown notice now.
    void closeCurrent();
    QWidget *currentBar() const;
    QString currentText() const;

    // Notices never cover `widget` while it is shown; for its whole life.
    static void keepClearOf(QWidget *widget);

    static constexpr int slideMs = 1000;

signals:
    void noticeShown(const QString &text);
    void noticeRemoved(const QString &text);

private:
    void showNext();
    void slideOut();
    void finish();
    void place();
    // Where the shown notice's bottom edge may go, in the host: above the
    // kept-clear widgets that are shown.
    int floor() const;
    int restingY() const;
    void watchKeptClear();
    bool eventFilter(QObject *watched, QEvent *event) override;

    QWidget *m_host;
    QList<Notice> m_queue;
    QPointer<QWidget> m_current;
    QString m_currentText;
    QPointer<QPropertyAnimation> m_anim;
    bool m_leaving = false;
};
