#pragma once
// The pages users brought themselves, in the draft file (schema version 4):
// one row per picture or PDF book, keyed by its PageId, with the file's
// bytes so that the page reopens after the file was moved or deleted.
//
// The list is read without pictures; thumbnails are read for the few pages
// on screen, and the files one at a time, when a page opens.
#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QString>

class DraftDatabase;

struct MyPage {
    qint64 id = 0;
    QString name;
    bool isBook = false;
    // Milliseconds since the epoch of the last time it was opened.
    qint64 addedTime = 0;
    // PNG; may be empty. Written by add(); left empty by list().
    QByteArray thumbnail;
    // The file as it was opened; left empty by list().
    QByteArray bytes;
};

struct MyPageThumbnail {
    qint64 id = 0;
    // PNG; may be empty.
    QByteArray png;
};

class MyPagesStore {
public:
    explicit MyPagesStore(DraftDatabase &database) : m_database(database) {}

    // Adds the page, or (same id) brings the one there to the front.
    QFuture<void> add(const MyPage &page);
    // Every page without its thumbnail and bytes, the most recently opened
    // first.
    QFuture<QList<MyPage>> list();
    // The thumbnails of the pages of `ids` that exist, in no given order.
    QFuture<QList<MyPageThumbnail>> thumbnails(const QList<qint64> &ids);
    // The file's bytes of `id`; empty when there is no such page.
    QFuture<QByteArray> bytesOf(qint64 id);
    // No row is no error.
    QFuture<void> remove(qint64 id);

private:
    DraftDatabase &m_database;
};
