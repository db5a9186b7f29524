/*
 * Holds the coloring screen's shortcuts in two constant tables, one of commands with real key
 * sequences and one of gestures that are only described. Tool tips, the shortcut list and the
 * installed QShortcut objects read the command table, so a key changed there changes in all three.
 * The gesture table feeds the list alone, and a row added to it makes no key work. Texts are
 * translated at each call, so callers ask again after a language change.
 */
#include "app/modules/widgets/paint/paint_shortcuts.h"

#include "framework/translation_service.h"

#include <QShortcut>
#include <QWidget>

namespace {
// A bare Qt::Key converts to a QKeyCombination too, so the table can write Key_B and CTRL | Key_S
// alike.
QKeySequence keys(QKeyCombination combination)
{
    return QKeySequence(combination);
}

// What no shortcut object carries: keys held with the pointer, the page
// cursor and the focus. Their keys are texts of their own where a word is
// in them.
struct Gesture {
    const char *keysKey; // a translated text, or none
    const char *keys;    // else the keys as they are written
    const char *textKey;
};
// Each row sets either keysKey or keys and leaves the other null; rows() tests keysKey first.
const Gesture kGestures[] = {
    {"keysSpaceDrag", nullptr, "shortcutPan"},       {"keysAltClick", nullptr, "shortcutPickColor"},
    {"keysCtrlWheel", nullptr, "shortcutZoomWheel"}, {"keysArrows", nullptr, "shortcutPageCursor"},
    {nullptr, "Enter", "shortcutFillAtCursor"},      {nullptr, "Tab / Shift+Tab", "shortcutFocus"},
};
} // namespace

namespace PaintShortcuts {

const QList<Command> &commands()
{
    // Built on the first call and kept, so the returned reference stays valid. The first key of a
    // row is the one tool tips name: redo shows its Ctrl+Shift+Z, not Ctrl+Y. No key list may be
    // empty, since keysOf() takes first() unchecked.
    static const QList<Command> table{
        {PaintCommand::draw, {keys(Qt::Key_B)}, "drawTool"},
        {PaintCommand::fill, {keys(Qt::Key_F)}, "fillTool"},
        {PaintCommand::erase, {keys(Qt::Key_E)}, "eraseTool"},
        {PaintCommand::move, {keys(Qt::Key_H)}, "moveTool"},
        {PaintCommand::insideLines, {keys(Qt::Key_I)}, "insideLines"},
        {PaintCommand::thinner, {keys(Qt::Key_BracketLeft)}, "shortcutThinner"},
        {PaintCommand::thicker, {keys(Qt::Key_BracketRight)}, "shortcutThicker"},
        {PaintCommand::undo, {QKeySequence(QKeySequence::Undo)}, "undoTool"},
        {PaintCommand::redo,
         {keys(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), keys(Qt::CTRL | Qt::Key_Y)},
         "redoTool"},
        {PaintCommand::zoomFit, {keys(Qt::CTRL | Qt::Key_0)}, "zoomFit"},
        {PaintCommand::zoomActual, {keys(Qt::CTRL | Qt::Key_1)}, "zoomActual"},
        {PaintCommand::zoomIn, {keys(Qt::CTRL | Qt::Key_Plus), keys(Qt::CTRL | Qt::Key_Equal)}, "zoomIn"},
        {PaintCommand::zoomOut, {keys(Qt::CTRL | Qt::Key_Minus)}, "zoomOut"},
        {PaintCommand::save, {keys(Qt::CTRL | Qt::Key_S)}, "save"},
        {PaintCommand::saveAs, {keys(Qt::CTRL | Qt::SHIFT | Qt::Key_S)}, "saveAs"},
        {PaintCommand::print, {keys(Qt::CTRL | Qt::Key_P)}, "print"},
        {PaintCommand::shortcuts, {keys(Qt::Key_F1), keys(Qt::Key_Question)}, "shortcutsTitle"},
        {PaintCommand::leave, {keys(Qt::Key_Escape), keys(Qt::ALT | Qt::Key_Left)}, "shortcutLeave"},
    };
    return table;
}

QString keysOf(PaintCommand command)
{
    for (const Command &c : commands()) {
        if (c.command == command)
            return c.keys.first().toString(QKeySequence::NativeText);
    }
    // A command without a row gives an empty text, and its tool tip would end in "()".
    return {};
}

QString toolTip(PaintCommand command, const QString &name)
{
    return QStringLiteral("%1 (%2)").arg(name, keysOf(command));
}

QList<Row> rows()
{
    QList<Row> list;
    for (const Command &c : commands()) {
        QStringList names;
        for (const QKeySequence &k : c.keys)
            names << k.toString(QKeySequence::NativeText);
        list.append({names.join(QStringLiteral(" / ")), tr_(c.textKey)});
    }
    for (const Gesture &g : kGestures)
        list.append({g.keysKey ? tr_(g.keysKey) : QString::fromLatin1(g.keys), tr_(g.textKey)});
    return list;
}

void install(QWidget *screen, const std::function<void(PaintCommand)> &handler)
{
    for (const Command &c : commands()) {
        for (const QKeySequence &k : c.keys) {
            // One object per key, so zoomIn gets two. The screen owns them; a second install() on
            // the same screen would make every key ambiguous, and activated would no longer fire.
            auto *shortcut = new QShortcut(k, screen);
            shortcut->setContext(Qt::WidgetWithChildrenShortcut);
            // The lambda copies the handler, which may therefore be a temporary of the caller.
            QObject::connect(shortcut, &QShortcut::activated, screen,
                             [handler, command = c.command] { handler(command); });
        }
    }
}

} // namespace PaintShortcuts
