#pragma once
// Ids of the pages users bring themselves. Catalog ids are positive, so
// these are negative: taken from the SHA-256 of the file's bytes and the
// page number, the same page gets the same id on every run and machine.
#include <QByteArray>
#include <QtGlobal>

#include <atomic>

class PageId {
public:
    // Never 0 nor -1 (often read as "no id"); always negative.
    static qint64 of(const QByteArray &fileBytes, int pageNumber = 0);
    // The same id from a digest made earlier by fileDigest().
    static qint64 fromDigest(const QByteArray &digest, int pageNumber = 0);
    static QByteArray fileDigest(const QByteArray &fileBytes);
    // The same digest, made piece by piece beside other work: empty once
    // `stop` is set.
    static QByteArray fileDigest(const QByteArray &fileBytes, const std::atomic<bool> &stop);
    static bool isOwnPage(qint64 id) { return id < -1; }
};
