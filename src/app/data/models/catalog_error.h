#pragma once
// The failure of one catalog fetch: a transport error, a refused status or
// an answer that does not have the expected shape. The text says which.
#include <QString>
#include <stdexcept>

class CatalogError : public std::runtime_error {
public:
    explicit CatalogError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    const QString &message() const { return m_message; }

private:
    QString m_message;
};
