#pragma once
// The three kinds of notice. Each call requests one notice and returns at
// once; the notice service shows it later, after any that are waiting.
#include <QColor>
#include <QIcon>
#include <QString>

class AppSnackBarUtil {
public:
    static constexpr QRgb errorColor = 0xFFFF5252;   // red accent
    static constexpr QRgb successColor = 0xFF4CAF50; // green
    static constexpr QRgb infoColor = 0xFF448AFF;    // blue accent

    // A notice with the caller's icon (drawn white) on `color`.
    static void customSnackBar(const QString &message, const QIcon &icon, const QColor &color);
    static void errorSnackBar(const QString &message);
    static void successSnackBar(const QString &message);

    // The icons of the kinds. Information notices use
    // customSnackBar(text, infoOutlineRoundedIcon(), QColor(infoColor)).
    static QIcon cancelRoundedIcon();
    static QIcon checkIcon();
    static QIcon infoOutlineRoundedIcon();

    // `icon` drawn white, keeping its alpha.
    static QIcon whiteIcon(const QIcon &icon);
};
