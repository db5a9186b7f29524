/*
 * Turns a message, an icon and a colour into a `Notice` and passes it to the notice service. The
 * error and success variants just choose an icon and colour for `customSnackBar()`. The built-in
 * icons are painted in white on a transparent square, and every icon passes through `whiteIcon()`
 * before it is shown.
 */
#include "app/common/util/app_snackbar_util.h"

#include "framework/notice_service.h"
#include "logging/log_categories.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {
constexpr int kIconSize = 48;

QPixmap canvas()
{
    QPixmap pm(kIconSize, kIconSize);
    pm.fill(Qt::transparent);
    return pm;
}
} // namespace

void AppSnackBarUtil::customSnackBar(const QString &message, const QIcon &icon, const QColor &color)
{
    NoticeService *notices = NoticeService::instance();
    // Without a service the message isn't shown, but it still reaches the log.
    if (!notices) {
        qCWarning(lcSnackBar).noquote() << "Error: AppSnackBarUtil no notice service for" << message;
        return;
    }
    QColor background = color;
    background.setAlpha(255); // notices are opaque
    notices->show(Notice{message, whiteIcon(icon), background, 2000});
}

void AppSnackBarUtil::errorSnackBar(const QString &message)
{
    customSnackBar(message, cancelRoundedIcon(), QColor::fromRgba(errorColor));
}

void AppSnackBarUtil::successSnackBar(const QString &message)
{
    customSnackBar(message, checkIcon(), QColor::fromRgba(successColor));
}

QIcon AppSnackBarUtil::cancelRoundedIcon()
{
    // A filled disc with a cross cut out of it.
    QPixmap pm = canvas();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(4, 4, 40, 40));
    // Clear mode erases whatever the pen touches, so the pen's black is never seen and the
    // notice's background shows through the cross.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    QPen cross(Qt::black, 4.5, Qt::SolidLine, Qt::RoundCap);
    p.setPen(cross);
    p.drawLine(QPointF(17, 17), QPointF(31, 31));
    p.drawLine(QPointF(31, 17), QPointF(17, 31));
    // Painting must end before the pixmap is handed to the icon.
    p.end();
    return QIcon(pm);
}

QIcon AppSnackBarUtil::checkIcon()
{
    QPixmap pm = canvas();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    QPainterPath path;
    path.moveTo(9, 25);
    path.lineTo(19, 35);
    path.lineTo(39, 14);
    p.drawPath(path);
    p.end();
    return QIcon(pm);
}

QIcon AppSnackBarUtil::infoOutlineRoundedIcon()
{
    // A ring with a rounded "i".
    QPixmap pm = canvas();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 4));
    p.setBrush(Qt::NoBrush);
    // With a stroke of 4 the ring's outer edge runs from 4 to 44, the same extent as the disc of
    // the error icon.
    p.drawEllipse(QRectF(6, 6, 36, 36));
    p.setPen(QPen(Qt::white, 4.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(24, 22), QPointF(24, 33));
    // The round cap turns this single point into a dot 4.5 across.
    p.drawPoint(QPointF(24, 15.5));
    p.end();
    return QIcon(pm);
}

QIcon AppSnackBarUtil::whiteIcon(const QIcon &icon)
{
    if (icon.isNull())
        return icon;
    QPixmap pm = icon.pixmap(kIconSize, kIconSize);
    // An icon can fail to supply a pixmap; it is then passed on unchanged, as there is nothing to
    // paint on.
    if (pm.isNull())
        return icon;
    QPainter p(&pm);
    // SourceIn keeps white in proportion to the alpha already there: a black pixel of alpha 128
    // becomes white of alpha 128, and empty pixels stay empty.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(pm.rect(), Qt::white);
    p.end();
    return QIcon(pm);
}
