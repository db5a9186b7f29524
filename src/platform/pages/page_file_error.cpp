/*
 * Turns the kind of a page file error into one sentence for the user, made of the quoted file
 * name, a phrase chosen by kind and, when present, a detail in brackets.
 */
#include "platform/pages/page_file_error.h"

QString PageFileError::message() const
{
    QString what;
    // There is no default branch: a kind without a case would leave the phrase empty.
    switch (m_kind) {
    case Kind::None:
        // No error gives an empty text, even if a file name or detail is set.
        return QString();
    case Kind::Folder:
        what = QStringLiteral("is a folder, not a file");
        break;
    case Kind::NotAFile:
        what = QStringLiteral("is a device or a pipe, not a file");
        break;
    case Kind::Unreadable:
        what = QStringLiteral("cannot be read");
        break;
    case Kind::Empty:
        what = QStringLiteral("is empty");
        break;
    case Kind::NotAPage:
        what = QStringLiteral("is not a picture, an SVG document or a PDF");
        break;
    case Kind::Truncated:
        what = QStringLiteral("is cut short: its end is missing");
        break;
    case Kind::TooLarge:
        what = QStringLiteral("is too large");
        break;
    case Kind::Broken:
        what = QStringLiteral("is damaged");
        break;
    case Kind::NeedsPassword:
        what = QStringLiteral("needs a password");
        break;
    case Kind::TimedOut:
        what = QStringLiteral("did not load in time");
        break;
    case Kind::NoLines:
        what = QStringLiteral("has no lines that would show");
        break;
    }
    // Both values go in with one call, so a file name containing "%2" is not filled in again.
    QString text = QStringLiteral("\"%1\" %2").arg(m_fileName, what);
    if (!m_detail.isEmpty())
        text += QStringLiteral(" (%1)").arg(m_detail);
    return text;
}
