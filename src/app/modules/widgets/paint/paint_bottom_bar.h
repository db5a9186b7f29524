#pragma once
// The coloring screen's bottom bar: undo, redo, erase, draw, fill and colour,
// spread evenly. It shows the painter's state: it follows the controller's
// value and history.
#include "painter/controllers/settings/painter_settings.h"

#include <QWidget>

class PainterController;
class QToolButton;

class PaintBottomBar : public QWidget {
    Q_OBJECT
public:
    explicit PaintBottomBar(PainterController *controller, QWidget *parent = nullptr);

    QToolButton *undoButton() const { return m_undo; }
    QToolButton *redoButton() const { return m_redo; }
    QToolButton *eraseButton() const { return m_erase; }
    QToolButton *drawButton() const { return m_draw; }
    QToolButton *fillButton() const { return m_fill; }
    QToolButton *colourButton() const { return m_colour; }

    // Reads the controller again.
    void refresh();

signals:
    void undoRequested();
    void redoRequested();
    void eraseRequested();
    void drawRequested();
    void fillRequested();
    void colourRequested();

protected:
    void changeEvent(QEvent *event) override;

private:
    PainterController *m_controller;
    // The settings last shown (held, so a new record is never taken for it).
    PainterSettingsPtr m_shownSettings;
    QToolButton *m_undo;
    QToolButton *m_redo;
    QToolButton *m_erase;
    QToolButton *m_draw;
    QToolButton *m_fill;
    QToolButton *m_colour;
};
