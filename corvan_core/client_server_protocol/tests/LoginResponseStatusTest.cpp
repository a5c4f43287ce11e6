/*
 * Checks how login statuses convert from integers and to names. Rows pick the class under test by
 * a string, which the table of probes ties to the C++ type, and the shared EnumClassTest functions
 * do the comparing. Unknown numbers are treated differently on the two paths: conversion from an
 * integer falls back to 3, UnknownError, while naming a stored unknown value gives its digits.
 */
#include "client_server_protocol/LoginResponseStatus.h"

#include "EnumClassProbe.h"

#include <QTest>

namespace {

// Builds the table on the first call and hands the same one to both tests. The string in it must
// match the first column of the rows below.
const EnumClassProbes &loginResponseStatusProbes()
{
    static const EnumClassProbes table{
        {QStringLiteral("LoginResponseStatus"), EnumClassProbe::of<LoginResponseStatus>()},
    };
    return table;
}

} // namespace

class LoginResponseStatusTest : public QObject
{
    Q_OBJECT

private slots:
    // Every value of the table keeps its number; 7 is a gap in the table.
    void fromInt_data()
    {
        EnumClassTest::addFromIntColumns();
        const QStringList none;
        // These numbers go over the wire in LoginResponse, so each must convert to itself without
        // a log line.
        for (int value : {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11})
            QTest::addRow("%d", value) << "LoginResponseStatus" << value << value << none;
        QTest::newRow("7") << "LoginResponseStatus" << 7 << 3 << QStringList{"critical Unexpected value: 7"};
        QTest::newRow("12") << "LoginResponseStatus" << 12 << 3 << QStringList{"critical Unexpected value: 12"};
        QTest::newRow("-1") << "LoginResponseStatus" << -1 << 3 << QStringList{"critical Unexpected value: -1"};
        // 256 is 0x100, whose low byte is 0. Cut to eight bits before the check, it would pass as
        // Success.
        QTest::newRow("256") << "LoginResponseStatus" << 256 << 3 << QStringList{"critical Unexpected value: 256"};
    }
    void fromInt() { EnumClassTest::fromInt(loginResponseStatusProbes()); }

    void name_data()
    {
        EnumClassTest::addNameColumns();
        const QStringList none;
        const QList<QPair<int, const char *>> names{{0, "Success"},
                                                    {1, "NoSuchUserError"},
                                                    {2, "InvalidPasswordError"},
                                                    {3, "UnknownError"},
                                                    {4, "AccountIsNotActiveError"},
                                                    {5, "DirectoryServerInvalidCredentialsError"},
                                                    {6, "DirectoryServerUnavailableError"},
                                                    {8, "DirectoryServerMisconfigurationError"},
                                                    {9, "DirectoryServerDuplicateUsersError"},
                                                    {10, "DirectoryServerUserSearchError"},
                                                    {11, "DirectoryServerUnsupportedUserNameError"}};
        for (const auto &[value, name] : names)
            QTest::addRow("%s", name) << "LoginResponseStatus" << value << QString::fromLatin1(name) << none;
        // Here 7 is already the stored value, so the name is the text "7" and the log line speaks
        // of m_value.
        QTest::newRow("stored 7") << "LoginResponseStatus" << 7 << "7"
                                  << QStringList{"critical Unexpected m_value: 7"};
    }
    void name() { EnumClassTest::name(loginResponseStatusProbes()); }
};

QTEST_GUILESS_MAIN(LoginResponseStatusTest)
#include "LoginResponseStatusTest.moc"
