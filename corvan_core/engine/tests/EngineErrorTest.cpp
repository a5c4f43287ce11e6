/*
 * Compares the texts EngineError builds with literal strings, character for character.
 * texts_data() fills a table with one actual and one expected text per row, and Qt Test runs
 * texts() once for each row, so a further message needs a row and no new function.
 */
#include "EngineError.h"

#include <QTest>

class EngineErrorTest : public QObject
{
    Q_OBJECT

private slots:
    // Ids in decimal with their sign, the text closed by a full stop.
    void texts_data()
    {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        QTest::newRow("attachment") << EngineError::attachmentNotFoundByAttachmentId(42)
                                    << "Attachment not found by attachmentId=42.";
        QTest::newRow("room, negative id") << EngineError::roomNotFoundByRoomId(-1) << "Room not found by roomId=-1.";
        QTest::newRow("message exists") << EngineError::textMessageAlreadyExistsWithTextMessageId(9)
                                        << "TextMessage already exists with textMessageId=9.";
        // The largest qint64, 2^63 - 1: an id passed through a narrower type or a double would
        // lose digits here.
        QTest::newRow("message, largest id") << EngineError::textMessageNotFoundByTextMessageId(9223372036854775807LL)
                                             << "TextMessage not found by textMessageId=9223372036854775807.";
        QTest::newRow("top level expected") << EngineError::topLevelTextMessageExpectedByTextMessageId(0)
                                            << "Top level TextMessage expected by textMessageId=0.";
        QTest::newRow("user") << EngineError::userNotFoundByUserId(7) << "User not found by userId=7.";
        QTest::newRow("relation") << EngineError::userToRoomRelationNotFound(3, 12)
                                  << "UserToRoomRelation not found by userId=3 and roomId=12.";
        // The minimum comes from numeric_limits because 9223372036854775808, without its minus
        // sign, does not fit a signed 64-bit literal.
        QTest::newRow("relation, smallest ids")
            << EngineError::userToRoomRelationNotFound(std::numeric_limits<qint64>::min(), -12)
            << "UserToRoomRelation not found by userId=-9223372036854775808 and roomId=-12.";
    }

    void texts()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }
};

// Runs without a GUI application. The moc include after it is needed because the Q_OBJECT class is
// defined in a .cpp file.
QTEST_GUILESS_MAIN(EngineErrorTest)
#include "EngineErrorTest.moc"
