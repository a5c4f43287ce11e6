/*
 * Checks how the 24 room permission states are stored as keyed bytes, read back, printed, and
 * combined from several layers; the layering of the global permissions is tested here as well.
 * Most tests write a whole record as a string of 24 digits, 0 for Denied, 1 for Granted and 2 for
 * Inherited, where position k - 1 belongs to key k. fromDigits builds a record from such a string
 * and accessorDigits reads it back through the public accessors, so one string comparison covers
 * all fields. This works only while the accessor table, the name table and the constructor
 * arguments keep the same key order.
 */
#include "ArgList.h"
#include "GlobalPermissionsDigits.h"
#include "GlobalPermissionsLayers.h"
#include "LogCapture.h"
#include "RecordBlobs.h"
#include "RoomPermissions.h"
#include "RoomPermissionsLayers.h"

#include <QTest>

namespace {

using Accessor = PermissionState (RoomPermissions::*)() const;

// The accessors in blob key order: entry k - 1 is key k.
const Accessor Accessors[] = {
    &RoomPermissions::canSendTextMessagesInMainThread,
    &RoomPermissions::canSendTextMessagesInDiscussion,
    &RoomPermissions::canEditOrDeleteOwnTextMessagesInMainThread,
    &RoomPermissions::canEditOrDeleteOwnTextMessagesInDiscussion,
    &RoomPermissions::canAttachOrDeleteFilesInOwnTextMessagesInMainThread,
    &RoomPermissions::canAttachOrDeleteFilesInOwnTextMessagesInDiscussion,
    &RoomPermissions::canSendFilesIntoRoomInMainThread,
    &RoomPermissions::canSendFilesIntoRoomInDiscussion,
    &RoomPermissions::canReactToTextMessagesWithEmojiInMainThread,
    &RoomPermissions::canReactToTextMessagesWithEmojiInDiscussion,
    &RoomPermissions::canChangePropertiesOfUnrelatedIssues,
    &RoomPermissions::canRecordMeetings,
    &RoomPermissions::canUseIntercom,
    &RoomPermissions::canIntercomListen,
    &RoomPermissions::canIntercomTalk,
    &RoomPermissions::canIntercomWatchVideo,
    &RoomPermissions::canIntercomStreamVideo,
    &RoomPermissions::canShareScreen,
    &RoomPermissions::canSendNudge,
    &RoomPermissions::uiCanSeeWhoReadTextMessageInMainThread,
    &RoomPermissions::uiCanSeeWhoReadTextMessageInDiscussion,
    &RoomPermissions::uiCanSeeRoomSidebar,
    &RoomPermissions::canCreateIssues,
    &RoomPermissions::canCreateMeetings,
};

// Same order as Accessors: entry k - 1 names the field of key k. The names label the rows of
// keyOfEachField and form the expected text in debugText, so they must match the output of
// toString exactly.
const char *const FieldNames[] = {
    "m_canSendTextMessagesInMainThread",
    "m_canSendTextMessagesInDiscussion",
    "m_canEditOrDeleteOwnTextMessagesInMainThread",
    "m_canEditOrDeleteOwnTextMessagesInDiscussion",
    "m_canAttachOrDeleteFilesInOwnTextMessagesInMainThread",
    "m_canAttachOrDeleteFilesInOwnTextMessagesInDiscussion",
    "m_canSendFilesIntoRoomInMainThread",
    "m_canSendFilesIntoRoomInDiscussion",
    "m_canReactToTextMessagesWithEmojiInMainThread",
    "m_canReactToTextMessagesWithEmojiInDiscussion",
    "m_canChangePropertiesOfUnrelatedIssues",
    "m_canRecordMeetings",
    "m_canUseIntercom",
    "m_canIntercomListen",
    "m_canIntercomTalk",
    "m_canIntercomWatchVideo",
    "m_canIntercomStreamVideo",
    "m_canShareScreen",
    "m_canSendNudge",
    "m_uiCanSeeWhoReadTextMessageInMainThread",
    "m_uiCanSeeWhoReadTextMessageInDiscussion",
    "m_uiCanSeeRoomSidebar",
    "m_canCreateIssues",
    "m_canCreateMeetings",
};

// The 24 states in key order as digits.
QString accessorDigits(const RoomPermissions &p)
{
    // Every state is one digit, so the text has 24 characters and a difference at index i points
    // to key i + 1.
    QString text;
    for (Accessor accessor : Accessors)
        text += QString::number((p.*accessor)().toInt());
    return text;
}

// Passes the digits to the constructor by position, so digit k - 1 becomes the argument for key k.
RoomPermissions fromDigits(const QString &t)
{
    Q_ASSERT(t.size() == 24);
    // The digit is cast straight to the enumeration value without a range check, so callers should
    // pass only 0, 1 and 2.
    auto s = [&](int i) { return static_cast<PermissionState::Value>(t.at(i).digitValue()); };
    return RoomPermissions(s(0), s(1), s(2), s(3), s(4), s(5), s(6), s(7), s(8), s(9), s(10), s(11), s(12), s(13),
                           s(14), s(15), s(16), s(17), s(18), s(19), s(20), s(21), s(22), s(23));
}

// All digits d except position k - 1, which holds v.
QString with(int key, char v, char d = '2')
{
    // For example, with(3, '0', '1') is 24 ones except for a 0 at index 2.
    QString text(24, QLatin1Char(d));
    text[key - 1] = QLatin1Char(v);
    return text;
}

} // namespace

class RoomPermissionsTest : public QObject
{
    Q_OBJECT

private slots:
    void keyOfEachField_data()
    {
        QTest::addColumn<int>("key");
        for (int key = 1; key <= 24; ++key)
            QTest::newRow(FieldNames[key - 1]) << key;
    }

    void keyOfEachField()
    {
        // Field k - 1 is written under key k and read back from it, and no
        // other field moves.
        QFETCH(int, key);
        // One field is Denied and the other 23 are Granted, so a field written under a wrong key
        // shows up as a 00 in the wrong place.
        const QByteArray blob = fromDigits(with(key, '0', '1')).toByteArray();
        ArgList pairs;
        QVERIFY(ArgList::fromByteArray(blob, &pairs));
        // 24 fields, each written as a key item followed by a value item; fields are written even
        // when they would be easy to leave out as defaults.
        QCOMPARE(pairs.size(), 48);
        for (int k = 1; k <= 24; ++k) {
            qint16 writtenKey = 0;
            QByteArray value;
            // Key k is item 2 * (k - 1) and its value is the item after it: key 3 sits at index 4,
            // its value at 5. This also fixes the ascending order of the keys.
            QVERIFY(pairs.getInt16(2 * (k - 1), &writtenKey));
            QVERIFY(pairs.getByteArray(2 * (k - 1) + 1, &value));
            QCOMPARE(writtenKey, qint16(k));
            // The last byte is the state: 00 for the one denied field, 01 for the others.
            QCOMPARE(value.toHex(), QByteArray(k == key ? "0200" : "0201"));
        }
        // Starting from all Granted shows that reading replaces the whole record: the 23 keys
        // absent from the blob must come out Inherited, not keep their old 1.
        RoomPermissions read = RoomPermissions::allGranted();
        QVERIFY(RoomPermissions::fromByteArray(int8Entry(key, 0), &read));
        QCOMPARE(accessorDigits(read), with(key, '0'));
    }

    void fromByteArray_data()
    {
        QTest::addColumn<QByteArray>("blob");
        QTest::addColumn<bool>("decoded");
        QTest::addColumn<QString>("expected"); // the target starts all Granted
        QTest::addColumn<QStringList>("log");
        const QString inherited(24, QLatin1Char('2'));
        const QString untouched(24, QLatin1Char('1'));
        const QStringList failed{"critical ArgMap::fromByteArray failed"};
        // No bytes at all is a valid record without entries, so decoding succeeds and every field
        // becomes Inherited.
        QTest::newRow("empty blob") << QByteArray() << true << inherited << QStringList();
        QTest::newRow("key 5 denied") << int8Entry(5, 0) << true << with(5, '0') << QStringList();
        // A number that is no state does not fail the record. The field falls back to Inherited
        // and one line is logged.
        QTest::newRow("key 5 out of range") << int8Entry(5, 7) << true << inherited
                                            << QStringList{"critical Unexpected intValue: 7"};
        // Keys 25 and 0 lie just outside the range 1 to 24. They are skipped without a log line,
        // and the known key after them is still read.
        QTest::newRow("unknown keys") << int8Entry(25, 0) + int8Entry(0, 0) + int8Entry(22, 1) << true << with(22, '1')
                                      << QStringList();
        QTest::newRow("later duplicate wins") << int8Entry(24, 1) + int8Entry(24, 0) << true << with(24, '0')
                                              << QStringList();
        // The older two-Bool form exists for the global record only.
        QTest::newRow("two bools") << QByteArray::fromHex("0101 0100") << false << untouched << failed;
        // When decoding fails the target must keep its old value, hence the expected all Granted.
        QTest::newRow("garbage") << QByteArray("\xff\x01", 2) << false << untouched << failed;
        // The value item is two bytes long, so the cut removes it completely while the entry still
        // announces it.
        QTest::newRow("truncated") << int8Entry(1, 0).chopped(2) << false << untouched << failed;
    }

    void fromByteArray()
    {
        QFETCH(QByteArray, blob);
        QFETCH(bool, decoded);
        QFETCH(QString, expected);
        QFETCH(QStringList, log);
        RoomPermissions target = RoomPermissions::allGranted();
        {
            // Limited to this block so that the capture ends before the second one below starts;
            // each call is then checked against its own log lines.
            LogCapture capture;
            QCOMPARE(RoomPermissions::fromByteArray(blob, &target), decoded);
            QCOMPARE(capture.lines(), log);
        }
        QCOMPARE(accessorDigits(target), expected);
        LogCapture capture;
        // On failure the two functions differ: fromByteArray leaves its target alone, while
        // fromByteArrayOrDefault returns a record with all fields Inherited. Both log the same
        // lines.
        QCOMPARE(accessorDigits(RoomPermissions::fromByteArrayOrDefault(blob)), decoded ? expected : QString(24, QLatin1Char('2')));
        QCOMPARE(capture.lines(), log);
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("states");
        QTest::newRow("defaults") << QString(24, QLatin1Char('2'));
        QTest::newRow("all denied") << QString(24, QLatin1Char('0'));
        QTest::newRow("room sidebar only") << with(22, '0');
        // In this row and the next, neighbouring keys always hold different states, so a reader
        // that mixed up two adjacent fields would return other digits.
        QTest::newRow("mixed") << "012012012012012012012012";
        QTest::newRow("mixed shifted") << "120120120120120120120120";
    }

    void roundTrip()
    {
        QFETCH(QString, states);
        RoomPermissions read;
        QVERIFY(RoomPermissions::fromByteArray(fromDigits(states).toByteArray(), &read));
        QCOMPARE(accessorDigits(read), states);
    }

    void threadGetters_data()
    {
        QTest::addColumn<int>("mainThreadKey");
        QTest::addColumn<int>("discussionKey");
        // Index into the getters table in threadGetters, whose order must match these rows.
        QTest::addColumn<int>("getter");
        QTest::newRow("canSendTextMessages") << 1 << 2 << 0;
        QTest::newRow("canEditOrDeleteOwnTextMessages") << 3 << 4 << 1;
        QTest::newRow("canAttachOrDeleteFilesInOwnTextMessages") << 5 << 6 << 2;
        QTest::newRow("canSendFilesIntoRoom") << 7 << 8 << 3;
    }

    void threadGetters()
    {
        QFETCH(int, mainThreadKey);
        QFETCH(int, discussionKey);
        QFETCH(int, getter);
        // All other fields stay Inherited, so a getter that picked an unrelated field would return
        // neither of the two expected states.
        QString states(24, QLatin1Char('2'));
        states[mainThreadKey - 1] = QLatin1Char('0');
        states[discussionKey - 1] = QLatin1Char('1');
        const RoomPermissions p = fromDigits(states);
        const PermissionState &(RoomPermissions::*getters[])(bool) const = {
            &RoomPermissions::canSendTextMessages,
            &RoomPermissions::canEditOrDeleteOwnTextMessages,
            &RoomPermissions::canAttachOrDeleteFilesInOwnTextMessages,
            &RoomPermissions::canSendFilesIntoRoom,
        };
        // The flag selects the thread: false reads the main thread field, true the discussion
        // field.
        QVERIFY((p.*getters[getter])(false) == PermissionState::Denied);
        QVERIFY((p.*getters[getter])(true) == PermissionState::Granted);
    }

    void presets()
    {
        QCOMPARE(accessorDigits(RoomPermissions()), QString(24, QLatin1Char('2')));
        QCOMPARE(accessorDigits(RoomPermissions::allDenied()), QString(24, QLatin1Char('0')));
        QCOMPARE(accessorDigits(RoomPermissions::allGranted()), QString(24, QLatin1Char('1')));
        // Compares addresses, not contents: repeated calls must return the same shared object.
        QCOMPARE(&RoomPermissions::allDenied(), &RoomPermissions::allDenied());
    }

    void debugText()
    {
        QStringList pairs;
        for (const char *name : FieldNames)
            pairs.append(QLatin1String(name) + QStringLiteral("=0"));
        // Expects all 24 fields in key order, joined by a comma and a space.
        QCOMPARE(RoomPermissions::allDenied().toString(),
                 QStringLiteral("RoomPermissions[") + pairs.join(QStringLiteral(", ")) + QLatin1Char(']'));
        // With all fields equal, the check above could not tell whether a name is printed with
        // another field's value. Here field 1 is 2 and field 2 is 1.
        QVERIFY(fromDigits(with(2, '1')).toString().startsWith(
            QStringLiteral("RoomPermissions[m_canSendTextMessagesInMainThread=2, m_canSendTextMessagesInDiscussion=1, ")));
    }

    void roomLayers_data()
    {
        QTest::addColumn<QStringList>("layers"); // 24 digits, "!" in front for restrict-only
        QTest::addColumn<QString>("expected");
        QTest::newRow("no layers") << QStringList() << QString(24, QLatin1Char('2'));
        // Only field 3 of the upper layer says anything; its 23 Inherited fields let the granted
        // base show through.
        QTest::newRow("granted base, one denial") << QStringList{QString(24, QLatin1Char('1')), with(3, '0')} << with(3, '0', '1');
        QTest::newRow("inherited layers leave inherited") << QStringList{with(1, '1'), QString(24, QLatin1Char('2'))} << with(1, '1');
        // Each field is decided on its own: field 1 is denied below, so the
        // layer after the restrict-only one cannot grant it; field 2 is
        // granted below, so the last layer may grant it again after the
        // restrict-only denial; the restrict-only grant of field 3 does not
        // count; field 4 is denied by the restrict-only layer.
        QTest::newRow("basic, restrict-only specific, personal")
            << QStringList{"010111111111111111111111", "!201022222222222222222222", "112222222222222222222222"}
            << "010011111111111111111111";
    }

    void roomLayers()
    {
        QFETCH(QStringList, layers);
        QFETCH(QString, expected);
        RoomPermissionsLayers list;
        // The mark is stripped before the digits are parsed, since fromDigits insists on exactly
        // 24 characters, and is passed on as the restrict-only flag.
        for (const QString &layer : layers)
            list.append(fromDigits(layer.startsWith(QLatin1Char('!')) ? layer.mid(1) : layer),
                        layer.startsWith(QLatin1Char('!')));
        QCOMPARE(accessorDigits(list.resolve()), expected);
    }

    void globalLayers_data()
    {
        QTest::addColumn<QStringList>("layers");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no layers") << QStringList() << "2222222";
        QTest::newRow("granted base, one denial") << QStringList{"1111111", "2202222"} << "1101111";
        // Field by field: 0, 2, 1 gives 1; 1, 2, 2 gives 1; 2, 1, 2 gives 1; 2, 0, 2 gives 0; 2,
        // 2, 0 gives 0; the last two are Inherited in all layers and stay 2.
        QTest::newRow("last non-inherited wins") << QStringList{"0122222", "2210222", "1222022"} << "1110022";
        // No layer is restrict-only: a grant after a denial stands.
        QTest::newRow("grant over denial") << QStringList{"0000000", "1111111"} << "1111111";
    }

    void globalLayers()
    {
        QFETCH(QStringList, layers);
        QFETCH(QString, expected);
        GlobalPermissionsLayers list;
        // Layers are appended from the lowest to the highest, so the last string in a row has the
        // final say wherever it is not Inherited.
        for (const QString &layer : layers)
            list.append(globalFromDigits(layer));
        QCOMPARE(digits(list.resolve()), expected);
    }
};

QTEST_GUILESS_MAIN(RoomPermissionsTest)
#include "RoomPermissionsTest.moc"
