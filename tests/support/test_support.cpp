/*
 * Gives test programs scratch folders, PNG bytes, a wait for a child process's output line, and
 * access to a tile's popup menu. Both menu calls go through shownTileMenu(), which runs the event
 * loop until the active popup is a menu with the expected object name, and gives null when time
 * runs out. tileMenuItems() leaves the menu open, so chooseFromTileMenu() can follow it.
 */
#include "test_support.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QMenu>
#include <QTest>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>

namespace TestSupport {
QString freshDir(const QString &name)
{
    // One folder per test process: two builds' suites may run side by side.
    QDir dir(QDir::tempPath() + QStringLiteral("/kelvory-tests-%1/").arg(QCoreApplication::applicationPid()) + name);
    // Drops what an earlier call with the same name left; mkpath then makes the folder itself
    // again.
    dir.removeRecursively();
    dir.mkpath(QStringLiteral("."));
    return dir.absolutePath();
}

QByteArray pngOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

bool waitForLine(QProcess &child, const QByteArray &word, QByteArray &output, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // Only finished lines count: the last piece may still be arriving.
        const QList<QByteArray> lines = output.split('\n');
        // split() puts what follows the last newline in the final piece, so that one is skipped:
        // "ready\nli" tests just "ready".
        for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
            if (lines.at(i).startsWith(word))
                return true;
        }
        // Checked after the scan, so a line already in output counts even when the child has
        // ended.
        if (deadline.hasExpired() || child.state() == QProcess::NotRunning)
            return false;
        if (child.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
            output += child.readAllStandardOutput();
    }
}
} // namespace TestSupport

namespace {
QMenu *shownTileMenu(int timeoutMs)
{
    QMenu *menu = nullptr;
    const bool shown = QTest::qWaitFor(
        [&] {
            menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            return menu && menu->objectName() == QLatin1String("pageTileMenu");
        },
        timeoutMs);
    return shown ? menu : nullptr;
}
} // namespace

QStringList TestSupport::tileMenuItems(int timeoutMs)
{
    QStringList items;
    if (QMenu *menu = shownTileMenu(timeoutMs))
        for (const QAction *action : menu->actions())
            items.append(action->text());
    return items;
}

bool TestSupport::chooseFromTileMenu(const QString &item, int timeoutMs)
{
    QMenu *menu = shownTileMenu(timeoutMs);
    if (!menu)
        return false;
    for (QAction *action : menu->actions()) {
        if (action->text() == item) {
            // trigger() does not close the menu, so it is closed by hand, and first: the action's
            // slots then run with the popup gone.
            menu->close();
            action->trigger();
            return true;
        }
    }
    return false;
}
