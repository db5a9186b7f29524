#pragma once
// A flat app bar: optional back arrow (goes back; Esc and Alt+Left leave the
// screen the bar is on), a title and actions, each named for a screen reader.
#include <QColor>
#include <QWidget>

class QLabel;
class QHBoxLayout;
class MenuButton;
class QToolButton;

class AppBar : public QWidget {
    Q_OBJECT
public:
    explicit AppBar(QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QString title() const;
    void setCentredTitle(bool centred);
    void setBackground(const QColor &color);
    // Shows a back arrow that runs Router::back(); Esc and Alt+Left on the
    // bar's screen (its parent) leave that screen.
    QToolButton *showBackButton(int iconSize = 24);
    QToolButton *addAction(const QIcon &icon, const QString &toolTip);
    // An action that opens a menu (see MenuButton).
    MenuButton *addMenuButton(const QIcon &icon, const QString &toolTip);
    QToolButton *backButton() const { return m_back; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    template <class Button> Button *setUpAction(Button *button, const QIcon &icon, const QString &toolTip);

    QColor m_background;
    QHBoxLayout *m_row;
    QLabel *m_title;
    QToolButton *m_back = nullptr;
    int m_actionsAt;
};
