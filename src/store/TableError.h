#pragma once

#include <QString>
#include <stdexcept>

// Raised by the table engine: a file that cannot be opened as a table, a save the file refused,
// or an operation the table's state does not allow.
class TableError : public std::runtime_error {
public:
    explicit TableError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    const QString& message() const { return m_message; }

private:
    QString m_message;
};
