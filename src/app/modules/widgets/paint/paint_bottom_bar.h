#pragma once
// The coloring screen's bottom bar: its tools in groups, side by side in the
// middle of the bar whatever its width: history (undo, redo), tools (draw,
// fill, erase and move: a choice of one, the active one shown and read as
// chosen) and colour (the current colour's swatch and the colour dialog's
// button). A further tool joins a group, or comes in a group of its own
// (addGroup), without moving the others apart. It shows the painter's
// state: it follows the controller's value and history.
#include "painter/controllers/settings/painter_settings.h"

#include <QWidget>

class AccessibleGroup;
class CurrentColourSwatch;
class PainterController;
class QHBoxLayout;
class QToolButton;

class PaintBottomBar : public QWidget {
    Q_OBJECT
public:
    explicit PaintBottomBar(PainterController *controller, QWidget *parent = nullptr);

    // A new group after the others, named for a reader by the text key
    // `nameKey` (in the current language, and again when it changes).
    AccessibleGroup *addGroup(const char *nameKey, const QString &objectName);
    // `tool` at the end of `group`.
    static void addTool(AccessibleGroup *group, QWidget *tool);
    QList<AccessibleGroup *> groups() const;

    QToolButton *undoButton() const { return m_undo; }
    QToolButton *redoButton() const { return m_redo; }
    QToolButton *eraseButton() const { return m_erase; }
    QToolButton *drawButton() const { return m_draw; }
    QToolButton *fillButton() const { return m_fill; }
    QToolButton *moveButton() const { return m_move; }
    QToolButton *colourButton() const { return m_colour; }
    CurrentColourSwatch *colourSwatch() const { return m_swatch; }
    // The choice of tools, in the bar's order.
    QList<QToolButton *> toolButtons() const { return {m_draw, m_fill, m_erase, m_move}; }
    // The tab stops of every group, in the bar's order.
    QList<QWidget *> controls() const;

    // Reads the controller again.
    void refresh();

signals:
    void undoRequested();
    void redoRequested();
    void eraseRequested();
    void drawRequested();
    void fillRequested();
    void moveRequested();
    void colourRequested();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    PainterController *m_controller;
    // The settings last shown (held, so a new record is never taken for it).
    PainterSettingsPtr m_shownSettings;
    QHBoxLayout *m_row;
    QList<QPair<AccessibleGroup *, const char *>> m_groups;
    QToolButton *m_undo;
    QToolButton *m_redo;
    QToolButton *m_erase;
    QToolButton *m_draw;
    QToolButton *m_fill;
    QToolButton *m_move;
    QToolButton *m_colour;
    CurrentColourSwatch *m_swatch;
};
