#pragma once
// Opens an address in the user's default application (the browser for web
// pages). Tests replace the handler: the real browser cannot run here.
#include <QUrl>
#include <functional>

class UrlLauncher {
public:
    using Handler = std::function<bool(const QUrl &)>;

    // True when the platform accepted the address.
    static bool launch(const QUrl &url);
    static void setHandler(Handler handler);
    static void resetHandler();
};
