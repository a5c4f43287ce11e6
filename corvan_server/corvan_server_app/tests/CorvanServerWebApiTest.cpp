#include "CorvanServerProgram.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

// The program serves the web API on its one port: curl logs in over TLS,
// reads by the session, and is sent to https when it speaks plain HTTP.
class CorvanServerWebApiTest : public QObject
{
    Q_OBJECT

    // The status and the body of one curl call; the certificate is the
    // program's own, not checked.
    static QPair<int, QJsonObject> curl(const QStringList &arguments, QByteArray *head = nullptr)
    {
        QProcess process;
        process.start(QStringLiteral("curl"),
                      QStringList{QStringLiteral("-sSk"), QStringLiteral("-i"), QStringLiteral("--max-time"),
                                  QStringLiteral("30")}
                          + arguments);
        if (!process.waitForFinished(40000))
            return {-1, {}};
        const QByteArray out = process.readAllStandardOutput();
        const qsizetype headEnd = out.indexOf("\r\n\r\n");
        if (head)
            *head = out.left(headEnd);
        return {out.split(' ').value(1).toInt(), QJsonDocument::fromJson(out.mid(headEnd + 4)).object()};
    }

private slots:
    void loginAndStatus()
    {
        QTemporaryDir dir;
        CorvanServerProgram server(dir.filePath(QStringLiteral("storage")));
        const QString password = server.waitForAdminPassword();
        QVERIFY2(!password.isEmpty(), qPrintable(server.output()));
        QVERIFY(server.waitUntilListening());
        const QString base = QStringLiteral("https://127.0.0.1:%1/api/v1/").arg(server.port());

        const auto login = curl({QStringLiteral("-X"), QStringLiteral("POST"), QStringLiteral("--data-binary"),
                                 QStringLiteral("{\"userName\": \"admin\", \"password\": \"%1\"}").arg(password),
                                 base + QStringLiteral("login")});
        QCOMPARE(login.first, 200);
        const QString sessionId = login.second.value(QLatin1String("userSessionId")).toString();
        QCOMPARE(sessionId.size(), 64);

        const auto status = curl({QStringLiteral("-H"), QStringLiteral("Authorization: Bearer ") + sessionId,
                                  base + QStringLiteral("status")});
        QCOMPARE(status.first, 200);
        QCOMPARE(status.second.value(QLatin1String("userSessionId")).toString(), sessionId);

        QByteArray head;
        const auto plain = curl({QStringLiteral("http://127.0.0.1:%1/api/v1/status").arg(server.port())}, &head);
        QCOMPARE(plain.first, 301);
        QVERIFY2(head.contains(QStringLiteral("Location: https://127.0.0.1:%1/api/v1/status").arg(server.port()).toLatin1()),
                 head.constData());
        // No log line carries the password or the session id; the password
        // stands only in the first start's greeting on standard output.
        QVERIFY(!server.output().contains(sessionId, Qt::CaseInsensitive));
        QCOMPARE(server.standardOutput().count(password), 1);
        QCOMPARE(server.output().count(password), 1);
    }
};

QTEST_GUILESS_MAIN(CorvanServerWebApiTest)

#include "CorvanServerWebApiTest.moc"
