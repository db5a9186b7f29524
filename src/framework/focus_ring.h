#pragma once
// The keyboard focus, drawn: a ring around the control that has the focus,
// over everything in the frame, in the theme's highlight colour with a white
// edge (seen on light and dark controls alike). It shows while the keyboard
// is in use, from the first key that moves the focus (Tab, Shift+Tab, an
// arrow) or a focus given by a key, until the next pointer press; a pointer
// user never sees it, not even when the control clicked goes away and the
// focus moves on by itself.
#include <QPointer>
#include <QWidget>

class FocusRing : public QWidget {
    Q_OBJECT
public:
    explicit FocusRing(QWidget *frame);
    ~FocusRing() override;

    // The control the ring is drawn around now (none while hidden).
    QWidget *target() const { return isVisible() ? m_target.data() : nullptr; }
    bool keyboardInUse() const { return m_keyboard; }

    static constexpr int kWidth = 2;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void follow(QWidget *focus);
    void setKeyboardInUse(bool inUse);
    void place();
    void schedulePlace();

    QWidget *m_frame;
    QPointer<QWidget> m_target;
    QList<QPointer<QWidget>> m_watched;
    bool m_keyboard = false;
    // The last input was a key, not a pointer press: a focus that moves
    // "by Tab" now was moved by a key (else by a control hidden or disabled
    // after a click, which Qt also tells as a Tab).
    bool m_lastInputWasKey = false;
    bool m_placePending = false;
};
