#pragma once

#include <QString>

// A result code of the SQLite interface; OK, ROW and DONE are the only non-errors.
class SQLiteResultCode
{
public:
    explicit SQLiteResultCode(int code) : m_code(code) {}

    int code() const { return m_code; }
    bool isError() const;
    // SQLite's generic English text for the code; empty for the non-errors.
    QString errorText() const;

private:
    int m_code;
};
