#pragma once
// Small helpers shared by the test executables.
#include <QByteArray>
#include <QFuture>
#include <QImage>
#include <QString>
#include <QStringList>

class QProcess;

namespace TestSupport {
// A folder under the test's own per-user home, emptied on each call.
QString freshDir(const QString &name);
// The PNG file bytes of `image`.
QByteArray pngOf(const QImage &image);
// The result of `future`, waited for (blocking; the work runs elsewhere).
template <class T> T await(QFuture<T> future)
{
    future.waitForFinished();
    return future.result();
}
// Reads `child`'s standard output into `output` until a whole line that
// starts with `word` has arrived; false when the child ends or `timeoutMs`
// passes first. A child that is slow to start (a busy machine) is waited
// for by its line, not by a guess at its start-up time.
bool waitForLine(QProcess &child, const QByteArray &word, QByteArray &output, int timeoutMs = 120'000);
// The items of the menu a tile's long press or right click popped up, once
// it shows (empty when none shows within `timeoutMs`).
QStringList tileMenuItems(int timeoutMs = 10'000);
// Chooses `item` in that menu; false when the menu or the item is not there.
bool chooseFromTileMenu(const QString &item, int timeoutMs = 10'000);
} // namespace TestSupport
