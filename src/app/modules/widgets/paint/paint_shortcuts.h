#pragma once
// Every shortcut of the coloring screen, in one table: the shortcuts that are
// installed, the keys that the buttons' tool tips name and the shortcut list
// (F1 or ?) all come from it, so the list never misses one.
#include <QKeySequence>
#include <QList>
#include <QString>
#include <functional>

class QWidget;

enum class PaintCommand {
    draw,
    fill,
    erase,
    move,
    insideLines,
    thinner,
    thicker,
    undo,
    redo,
    zoomFit,
    zoomActual,
    zoomIn,
    zoomOut,
    save,
    saveAs,
    print,
    shortcuts,
    leave,
};

namespace PaintShortcuts {

struct Command {
    PaintCommand command;
    QList<QKeySequence> keys;
    const char *textKey; // what it does, for the list
};
// In the order the list shows them.
const QList<Command> &commands();

// The keys of a command as a tool tip names them: "Ctrl+Z".
QString keysOf(PaintCommand command);
// "Undo (Ctrl+Z)": `name` with the command's first key.
QString toolTip(PaintCommand command, const QString &name);

struct Row {
    QString keys;
    QString action;
};
// The list as the shortcut dialog shows it, in the current language: the
// commands, then what the pointer and the page cursor do with keys held.
QList<Row> rows();

// Installs the commands' shortcuts on `screen` (they act while the focus is
// within it, so never behind a dialog); each runs `handler`.
void install(QWidget *screen, const std::function<void(PaintCommand)> &handler);

} // namespace PaintShortcuts
