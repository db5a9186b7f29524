#pragma once
// The coloring screen's icon button, one look for all: flat, its icon in the
// ink colour. The active one of a choice (the tool in use, the brush) and a
// toggle that is on stand on a tinted, outlined rounded square; hover and
// press tint it lightly; a disabled one shows its icon faded. The keyboard
// focus is drawn by the frame's focus ring, never by the button.
//
// A choice or a toggle shows the state it is given (setChecked): a click
// only reports, and the screen sets what follows from it. A choice reads as
// a radio button to a screen reader, a toggle as a check box.
#include "app/common/accessible_widgets.h"

#include <QToolButton>

class PaintToolButton : public QToolButton, public AccessibleChoice {
    Q_OBJECT
public:
    enum class Kind { Action, Choice, Toggle };

    explicit PaintToolButton(Kind kind, QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }
    bool isChoice() const override { return m_kind == Kind::Choice; }
    bool isChosen() const override { return isChecked(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The tint and outline of an active button (for tests of its look).
    static QColor activeFill();
    static QColor activeOutline();

protected:
    void nextCheckState() override {}
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    Kind m_kind;
    bool m_hovered = false;
};
