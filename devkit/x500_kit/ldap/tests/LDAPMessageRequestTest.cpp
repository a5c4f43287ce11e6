/*
 * Compares the octets of the client's requests with expected hex dumps. Each row holds a factory
 * that builds one request, its operation number and its bytes; the test runs the factory, encodes
 * the message and adds the outer SEQUENCE itself, so the frame class is not involved. Small
 * helpers build the search parameters and filters, among them two filters the encoder cannot
 * express. Two further tests cover lengths above 127 and the identifier octet alone.
 */
#include "Asn1Length.h"
#include "HexBytes.h"
#include "LDAPMessageAddRequest.h"
#include "LDAPMessageBindRequest.h"
#include "LDAPMessageCompareRequest.h"
#include "LDAPMessageDeleteRequest.h"
#include "LDAPMessageModifyDNRequest.h"
#include "LDAPMessageModifyRequest.h"
#include "LDAPMessageSearchRequest.h"
#include "LDAPMessageUnbindRequest.h"
#include "LdapSearchEqualityMatchFilter.h"
#include "LdapSearchPresentFilter.h"

#include <QTest>

#include <functional>
#include <memory>

using namespace ldap_impl;

using RequestFactory = std::function<std::unique_ptr<LDAPMessage>()>;
// Lets a test data column hold the factory. The column needs a copyable type, which the unique_ptr
// it returns is not, so each row stores how to make its message rather than the message.
Q_DECLARE_METATYPE(RequestFactory)

namespace {

// A filter type the encoder has no form for.
class SubstringsFilter : public LdapSearchFilter
{
public:
    // Passes its type number straight to the base class and adds no data, so the encoder meets a
    // type it must leave out.
    SubstringsFilter() : LdapSearchFilter(4) {}
};

// A filter that claims the equality type without being one.
class FakeEqualityFilter : public LdapSearchFilter
{
public:
    // Has the type of an equality filter but neither attribute nor value, so an encoder that cast
    // by type alone would read members that do not exist.
    FakeEqualityFilter() : LdapSearchFilter(LdapSearchFilter::EqualityMatch) {}
};

// The message SEQUENCE around a message's contents, as the connection
// writes it.
QByteArray framed(const QByteArray &contents)
{
    // 0x30 is the identifier of a constructed SEQUENCE. The length covers the contents only, not
    // these leading octets.
    return QByteArray(1, char(0x30)) + Asn1Length(quint32(contents.size())).toByteArray() + contents;
}

// Fixes all but the time limit, filter and attributes, so the rows built with it share the octets
// 04 04 64 63 3D 78 0A 01 02 0A 01 03 02 01 00 for base, scope, alias handling and size limit 0;
// then come the time limit and 01 01 00 for the false flag.
LdapSearchParameters search(const QSharedPointer<LdapSearchFilter> &filter, int timeLimit,
                            const QStringList &attributes)
{
    return LdapSearchParameters(QStringLiteral("dc=x"), LdapSearchParameters::WholeSubtree,
                                LdapSearchParameters::DerefAlways, 0, timeLimit, false, filter, attributes);
}

QSharedPointer<LdapSearchFilter> equality(const QString &attribute, const QByteArray &value)
{
    return QSharedPointer<LdapSearchFilter>(new LdapSearchEqualityMatchFilter(attribute, value));
}

QSharedPointer<LdapSearchFilter> present(const QString &attribute)
{
    return QSharedPointer<LdapSearchFilter>(new LdapSearchPresentFilter(attribute));
}

} // namespace

class LDAPMessageRequestTest : public QObject
{
    Q_OBJECT

private slots:
    // Every request the client sends, with its whole frame. Rows marked
    // "by hand" were built from the protocol's ASN.1 definitions octet by
    // octet; the others are the directory client's known traffic.
    void encoding_data()
    {
        QTest::addColumn<RequestFactory>("make");
        QTest::addColumn<int>("operation");
        QTest::addColumn<QByteArray>("bytes");
        // Keeps the operation apart from the bytes, so that a wrong operation() shows even when
        // the encoding is right.
        auto row = [](const char *name, int operation, RequestFactory make, const char *bytes) {
            QTest::newRow(name) << make << operation << hex(bytes);
        };

        // 60 opens the bind operation, 02 01 03 is protocol version 3, 04 the name and 80 the
        // simple password. The operation has 3 + 15 + 8 = 26 octets (1A); with its own two and the
        // three of the id that makes 31 (1F).
        row("bind by hand", 0,
            [] { return std::make_unique<LDAPMessageBindRequest>(1, "cn=admin,dc=x", "secret"); },
            "30 1F 02 01 01 60 1A 02 01 03 04 0D 63 6E 3D 61 64 6D 69 6E 2C 64 63 3D 78 80 06 73 65 63 72 65 74");
        // Empty name and password are still written, as 04 00 and 80 00: both elements are
        // mandatory in a bind.
        row("anonymous bind by hand", 0, [] { return std::make_unique<LDAPMessageBindRequest>(1, "", ""); },
            "30 0C 02 01 01 60 07 02 01 03 04 00 80 00");
        // Four characters make five octets, since the second one is C3 A4 in UTF-8. A length taken
        // from the string's characters would cut the password short.
        row("bind password counts UTF-8 octets", 0,
            [] { return std::make_unique<LDAPMessageBindRequest>(2, "cn=a", QStringLiteral("p\u00e4ss")); },
            "30 15 02 01 02 60 10 02 01 03 04 04 63 6E 3D 61 80 05 70 C3 A4 73 73");
        row("unbind", 2, [] { return std::make_unique<LDAPMessageUnbindRequest>(3); }, "30 05 02 01 03 42 00");
        // 300 is 01 2C, so the integer takes two octets and the outer length grows from 5 to 6.
        row("unbind with a two-octet id", 2, [] { return std::make_unique<LDAPMessageUnbindRequest>(300); },
            "30 06 02 02 01 2C 42 00");
        // ASN.1 integers are signed: 80 alone would read as -128, so a zero octet goes before it.
        row("unbind with id 128", 2, [] { return std::make_unique<LDAPMessageUnbindRequest>(128); },
            "30 06 02 02 00 80 42 00");
        // The DN is the operation's contents itself, with no 04 and length of its own, and the
        // identifier is the primitive 4A.
        row("delete", 10, [] { return std::make_unique<LDAPMessageDeleteRequest>(2, "cn=a"); },
            "30 09 02 01 02 4A 04 63 6E 3D 61");
        row("delete of a UTF-8 DN", 10,
            [] { return std::make_unique<LDAPMessageDeleteRequest>(2, QStringLiteral("cn=\u00e9")); },
            "30 0A 02 01 02 4A 05 63 6E 3D C3 A9");
        // A3 wraps attribute and value as two octet strings, and the list of wanted attributes
        // follows it. The time limit of 8 is the 02 01 08 behind the size limit's 02 01 00.
        row("search equality", 3,
            [] {
                return std::make_unique<LDAPMessageSearchRequest>(
                    2, search(equality("uid", "bob"), 8, {"uid", "cn"}));
            },
            "30 31 02 01 02 63 2C 04 04 64 63 3D 78 0A 01 02 0A 01 03 02 01 00 02 01 08 01 01 00"
            " A3 0A 04 03 75 69 64 04 03 62 6F 62 30 09 04 03 75 69 64 04 02 63 6E");
        // A presence filter is the attribute name alone, directly under the primitive 87, unlike
        // the constructed A3 above.
        row("search presence", 3,
            [] { return std::make_unique<LDAPMessageSearchRequest>(3, search(present("uid"), 30, {"uid"})); },
            "30 26 02 01 03 63 21 04 04 64 63 3D 78 0A 01 02 0A 01 03 02 01 00 02 01 1E 01 01 00"
            " 87 03 75 69 64 30 05 04 03 75 69 64");
        // Size limit 1000 (02 02 03 E8) and time limit 0 differ here, which pins their order on
        // the wire. True is written as FF, and an empty attribute list stays as 30 00, the request
        // for all user attributes.
        row("search of all attributes by hand", 3,
            [] {
                return std::make_unique<LDAPMessageSearchRequest>(
                    5, LdapSearchParameters("", LdapSearchParameters::BaseObject,
                                            LdapSearchParameters::NeverDerefAliases, 1000, 0, true,
                                            present("objectClass"), {}));
            },
            "30 26 02 01 05 63 21 04 00 0A 01 00 0A 01 00 02 02 03 E8 02 01 00 01 01 FF"
            " 87 0B 6F 62 6A 65 63 74 43 6C 61 73 73 30 00");
        // A value is raw octets: 00 must not end it, and FF, which is not valid UTF-8, must not be
        // converted.
        row("search assertion octets unchanged", 3,
            [] {
                return std::make_unique<LDAPMessageSearchRequest>(2, search(equality("uid", hex("00 FF")), 8, {}));
            },
            "30 27 02 01 02 63 22 04 04 64 63 3D 78 0A 01 02 0A 01 03 02 01 00 02 01 08 01 01 00"
            " A3 09 04 03 75 69 64 04 02 00 FF 30 00");
        // The enumerations are neither checked nor clamped: 7 goes out as 07 and -1 as FF, its
        // two's complement in one octet.
        row("search values outside the named ones go out as they are", 3,
            [] {
                return std::make_unique<LDAPMessageSearchRequest>(
                    2, LdapSearchParameters("", static_cast<LdapSearchParameters::Scope>(7),
                                            static_cast<LdapSearchParameters::DerefAliases>(-1), 0, 0, false,
                                            present("a"), {}));
            },
            "30 1B 02 01 02 63 16 04 00 0A 01 07 0A 01 FF 02 01 00 02 01 00 01 01 00 87 01 61 30 00");
        // With a null filter the whole operation is empty (63 00), not only the filter's place.
        row("search without a filter", 3,
            [] { return std::make_unique<LDAPMessageSearchRequest>(7, search({}, 8, {"uid"})); },
            "30 05 02 01 07 63 00");
        // Here the other fields are written and the filter alone is left out: 01 01 00 is followed
        // directly by the empty attribute list.
        row("search with a filter without a form", 3,
            [] {
                return std::make_unique<LDAPMessageSearchRequest>(
                    2, search(QSharedPointer<LdapSearchFilter>(new SubstringsFilter), 8, {}));
            },
            "30 1C 02 01 02 63 17 04 04 64 63 3D 78 0A 01 02 0A 01 03 02 01 00 02 01 08 01 01 00 30 00");
        // Expects the same octets as the row before, so the filter's real class has to count and
        // not only the type it reports.
        row("search with a filter of a false type", 3,
            [] {
                return std::make_unique<LDAPMessageSearchRequest>(
                    2, search(QSharedPointer<LdapSearchFilter>(new FakeEqualityFilter), 8, {}));
            },
            "30 1C 02 01 02 63 17 04 04 64 63 3D 78 0A 01 02 0A 01 03 02 01 00 02 01 08 01 01 00 30 00");
        // Each attribute is a SEQUENCE of its name and a SET (31) of values. The SET of
        // objectClass holds 5 octets for top and 8 for person, hence 0D, in the order given.
        row("add by hand", 8,
            [] {
                return std::make_unique<LDAPMessageAddRequest>(
                    5, "cn=a",
                    QList<LdapAttribute>{LdapAttribute("objectClass", {"top", "person"}), LdapAttribute("cn", {"a"})});
            },
            "30 36 02 01 05 68 31 04 04 63 6E 3D 61 30 29"
            " 30 1C 04 0B 6F 62 6A 65 63 74 43 6C 61 73 73 31 0D 04 03 74 6F 70 04 06 70 65 72 73 6F 6E"
            " 30 09 04 02 63 6E 31 03 04 01 61");
        row("add without attributes", 8,
            [] { return std::make_unique<LDAPMessageAddRequest>(5, "cn=a", QList<LdapAttribute>{}); },
            "30 0D 02 01 05 68 08 04 04 63 6E 3D 61 30 00");
        // Each change is a SEQUENCE of the kind as an enumeration, 02 for replace and 01 for
        // delete, and the attribute in the same form as in an add.
        row("modify by hand", 6,
            [] {
                return std::make_unique<LDAPMessageModifyRequest>(
                    6, "cn=a",
                    QList<LdapModifyOption>{
                        LdapModifyOption(LdapModifyOption::Replace, LdapAttribute("mail", {"a@x"})),
                        LdapModifyOption(LdapModifyOption::Delete, LdapAttribute("phone", {"1"}))});
            },
            "30 34 02 01 06 66 2F 04 04 63 6E 3D 61 30 27"
            " 30 12 0A 01 02 30 0D 04 04 6D 61 69 6C 31 05 04 03 61 40 78"
            " 30 11 0A 01 01 30 0C 04 05 70 68 6F 6E 65 31 03 04 01 31");
        // An empty new superior is left out altogether; 80 00 would name the empty DN as the new
        // parent. The next row shows the element when it is given.
        row("modify DN without a new superior", 12,
            [] { return std::make_unique<LDAPMessageModifyDNRequest>(7, "cn=a,dc=x", "cn=b", true, ""); },
            "30 19 02 01 07 6C 14 04 09 63 6E 3D 61 2C 64 63 3D 78 04 04 63 6E 3D 62 01 01 FF");
        row("modify DN with a new superior", 12,
            [] { return std::make_unique<LDAPMessageModifyDNRequest>(7, "cn=a,dc=x", "cn=b", false, "ou=y"); },
            "30 1F 02 01 07 6C 1A 04 09 63 6E 3D 61 2C 64 63 3D 78 04 04 63 6E 3D 62 01 01 00 80 04 6F 75 3D 79");
        // Attribute and value sit in a SEQUENCE of their own behind the DN: 5 + 5 = 10 octets,
        // hence 30 0A.
        row("compare", 14, [] { return std::make_unique<LDAPMessageCompareRequest>(4, "cn=a", "uid", "bob"); },
            "30 17 02 01 04 6E 12 04 04 63 6E 3D 61 30 0A 04 03 75 69 64 04 03 62 6F 62");
        row("compare with binary value", 14,
            [] { return std::make_unique<LDAPMessageCompareRequest>(4, "cn=a", "jpegPhoto", hex("FF D8 00")); },
            "30 1D 02 01 04 6E 18 04 04 63 6E 3D 61 30 10 04 09 6A 70 65 67 50 68 6F 74 6F 04 03 FF D8 00");
    }

    void encoding()
    {
        QFETCH(RequestFactory, make);
        QFETCH(int, operation);
        QFETCH(QByteArray, bytes);
        const std::unique_ptr<LDAPMessage> request = make();
        QVERIFY(!request->isNull());
        QCOMPARE(request->operation(), operation);
        // Compared as spaced hex, so that a failure prints octets that can be read against the
        // table.
        QCOMPARE(framed(request->toByteArray()).toHex(' '), bytes.toHex(' '));
    }

    // A protocolOp longer than 127 octets takes the long length form, and
    // the frame around it too.
    void longDeleteTakesLongLengths()
    {
        // 3 + 197 gives a DN of 200 octets, C8, which needs the form 81 C8. The frame then holds 3
        // octets of id, 3 of operation header and 200 of DN: 206, or CE.
        const QString dn = QStringLiteral("cn=") + QString(197, QLatin1Char('a'));
        const QByteArray expected = hex("30 81 CE 02 01 02 4A 81 C8") + dn.toUtf8();
        QCOMPARE(framed(LDAPMessageDeleteRequest(2, dn).toByteArray()).toHex(' '), expected.toHex(' '));
    }

    // The identifier is 40 for the application class, plus 20 if constructed, plus the operation
    // number: bind is 40 + 20 + 0 = 60, unbind 40 + 2 = 42, delete 40 + 10 = 4A and compare 40 +
    // 20 + 14 = 6E.
    void identifiers_data()
    {
        QTest::addColumn<RequestFactory>("make");
        QTest::addColumn<QByteArray>("identifier");
        QTest::newRow("bind") << RequestFactory([] { return std::make_unique<LDAPMessageBindRequest>(1, "", ""); })
                              << hex("60");
        QTest::newRow("unbind primitive")
            << RequestFactory([] { return std::make_unique<LDAPMessageUnbindRequest>(1); }) << hex("42");
        QTest::newRow("delete primitive")
            << RequestFactory([] { return std::make_unique<LDAPMessageDeleteRequest>(1, ""); }) << hex("4A");
        QTest::newRow("compare")
            << RequestFactory([] { return std::make_unique<LDAPMessageCompareRequest>(1, "", "", ""); })
            << hex("6E");
    }

    void identifiers()
    {
        QFETCH(RequestFactory, make);
        QFETCH(QByteArray, identifier);
        QCOMPARE(make()->tag().toByteArray().toHex(), identifier.toHex());
    }
};

// Runs under a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(LDAPMessageRequestTest)
#include "LDAPMessageRequestTest.moc"
