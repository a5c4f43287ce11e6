/*
 * Checks the text made from SSL errors: the name of a code, the form of one error and the form of
 * a list. A code without a name falls back to its decimal number, so the rows try both ends of the
 * named range and one step beyond each.
 */
#include "SslErrorText.h"

#include <QTest>

class SslErrorTextTest : public QObject
{
    Q_OBJECT

private slots:
    void codeNames_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("first") << 0 << "NoError";
        // The spelling follows Qt's enumerator, so correcting it here would break the comparison.
        QTest::newRow("Qt's own spelling") << 31 << "OcspSigRequred";
        QTest::newRow("last") << 36 << "OcspStatusUnknown";
        QTest::newRow("unspecified") << -1 << "UnspecifiedError";
        QTest::newRow("beyond the list") << 37 << "37";
        QTest::newRow("below the list") << -2 << "-2";
    }

    void codeNames()
    {
        QFETCH(int, code);
        QFETCH(QString, name);
        QCOMPARE(sslErrorCodeName(QSslError::SslError(code)), name);
    }

    void errorTexts()
    {
        const QSslError expired(QSslError::CertificateExpired);
        const QSslError selfSigned(QSslError::SelfSignedCertificate);
        // The description is taken from the error itself, which keeps the test independent of Qt's
        // wording.
        QCOMPARE(sslErrorToString(expired),
                 "QSslError[error=CertificateExpired, errorString=" + expired.errorString() + "]");
        QCOMPARE(sslErrorsToString({expired, selfSigned}),
                 "{" + sslErrorToString(expired) + ", " + sslErrorToString(selfSigned) + "}");
        QCOMPARE(sslErrorsToString({}), "{}");
    }
};

QTEST_GUILESS_MAIN(SslErrorTextTest)
#include "SslErrorTextTest.moc"
