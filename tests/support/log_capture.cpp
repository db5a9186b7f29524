/*
 * Installs a Qt message handler that stores each message in a list shared by the whole file, then
 * passes it on. Captures should not overlap, since a new one empties that list.
 */
#include "log_capture.h"

namespace {
LogCapture *s_active = nullptr;
QStringList s_lines;
QtMessageHandler s_previous = nullptr;
} // namespace

LogCapture::LogCapture()
{
    s_lines.clear();
    m_previous = qInstallMessageHandler(&LogCapture::handler);
    // The handler is static and cannot reach the member, hence this copy.
    s_previous = m_previous;
    s_active = this;
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(m_previous);
    s_active = nullptr;
}

void LogCapture::handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (s_active)
        s_lines.append(message);
    if (s_previous)
        s_previous(type, context, message);
}

QStringList LogCapture::lines() const
{
    return s_lines;
}

QStringList LogCapture::matching(const QString &part) const
{
    return s_lines.filter(part);
}

void LogCapture::clear()
{
    s_lines.clear();
}
