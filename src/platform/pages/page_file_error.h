#pragma once
// Why a file the user picked gives no page. The kind is for the screens to
// choose their words; message() names the file, for logs and for screens
// that show the reason as it is.
#include <QObject>
#include <QString>

class PageFileError {
    Q_GADGET
public:
    enum class Kind {
        None,
        Folder,        // a folder, not a file
        NotAFile,      // a device, a pipe or a socket: never opened
        Unreadable,    // missing or not allowed to read
        Empty,         // no bytes at all
        NotAPage,      // neither a picture, an SVG document nor a PDF
        Truncated,     // a picture whose end is missing
        TooLarge,      // larger than a page may be, and cannot be read scaled
        Broken,        // claims a known format but does not decode
        NeedsPassword, // an encrypted PDF the given password does not open
        TimedOut,      // a PDF whose structure did not load within its bound
        NoLines,       // decodes, but nothing of it would show on the page
    };
    Q_ENUM(Kind)

    PageFileError() = default;
    PageFileError(Kind kind, const QString &fileName, const QString &detail = QString())
        : m_kind(kind), m_fileName(fileName), m_detail(detail)
    {
    }

    bool isError() const { return m_kind != Kind::None; }
    Kind kind() const { return m_kind; }
    // The name of the file without its folder.
    QString fileName() const { return m_fileName; }
    QString detail() const { return m_detail; }
    QString message() const;

private:
    Kind m_kind = Kind::None;
    QString m_fileName;
    QString m_detail;
};
