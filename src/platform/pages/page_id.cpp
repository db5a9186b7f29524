/*
 * Turns a file's bytes and a page number into a repeatable negative id by hashing twice: the bytes
 * into a SHA-256 digest, then that digest with the page number, so one digest serves all pages of
 * a file.
 */
#include "platform/pages/page_id.h"

#include <QCryptographicHash>
#include <QtEndian>

QByteArray PageId::fileDigest(const QByteArray &fileBytes)
{
    return QCryptographicHash::hash(fileBytes, QCryptographicHash::Sha256);
}

QByteArray PageId::fileDigest(const QByteArray &fileBytes, const std::atomic<bool> &stop)
{
    constexpr qsizetype piece = 1 << 20;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The flag is looked at between pieces of 1 MiB, so a stop takes effect after at most one more
    // piece.
    for (qsizetype at = 0; at < fileBytes.size() && !stop.load(std::memory_order_relaxed); at += piece)
        hash.addData(QByteArrayView(fileBytes).sliced(at, qMin(piece, fileBytes.size() - at)));
    return stop.load(std::memory_order_relaxed) ? QByteArray() : hash.result();
}

qint64 PageId::fromDigest(const QByteArray &digest, int pageNumber)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(digest);
    const quint32 page = qToLittleEndian(quint32(pageNumber));
    hash.addData(QByteArrayView(reinterpret_cast<const char *>(&page), sizeof page));
    const QByteArray result = hash.result();
    // Big-endian whatever the machine, so that ids agree everywhere.
    const quint64 bits = qFromBigEndian<quint64>(result.constData()) & 0x7fff'ffff'ffff'ffffULL;
    // 0 .. 2^63-1 onto -2 .. -(2^63-1)-ish: 0 and -1 never come out.
    constexpr quint64 span = 0x7fff'ffff'ffff'fffeULL;
    // The remainder is 0 to 2^63-3, so ids run from -2 down to -(2^63-1) and the negation cannot
    // overflow.
    return -qint64(bits % span) - 2;
}

qint64 PageId::of(const QByteArray &fileBytes, int pageNumber)
{
    return fromDigest(fileDigest(fileBytes), pageNumber);
}
