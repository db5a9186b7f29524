/*
 * Passes launch() to the one program-wide handler in s_handler while it is set, and to
 * QDesktopServices while it is empty.
 */
#include "platform/url_launcher.h"

#include <QDesktopServices>

namespace {
UrlLauncher::Handler s_handler;
}

bool UrlLauncher::launch(const QUrl &url)
{
    if (s_handler)
        return s_handler(url);
    return QDesktopServices::openUrl(url);
}

void UrlLauncher::setHandler(Handler handler) { s_handler = std::move(handler); }

void UrlLauncher::resetHandler() { s_handler = nullptr; }
