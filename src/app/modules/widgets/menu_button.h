#pragma once
// A tool button that opens a menu (the home screen's ⋮): a menu button to a
// screen reader, whose open menu is its child, so that a reader walking the
// window finds the menu while it is open. Whoever owns the menu pops it up
// on clicked() and tells the button which menu it is (setPopup()).
#include <QMenu>
#include <QPointer>
#include <QToolButton>

class MenuButton : public QToolButton {
    Q_OBJECT
public:
    explicit MenuButton(QWidget *parent = nullptr);

    void setPopup(QMenu *menu) { m_popup = menu; }
    QMenu *popup() const { return m_popup; }
    // The menu, while it is open.
    QMenu *openPopup() const;

private:
    QPointer<QMenu> m_popup;
};
