#include "LogCapture.h"
#include "TestApplication.h"
#include "TurnFixture.h"

#include <QRegularExpression>
#include <QTest>

namespace {

// Runs a turn that writes value, then writes it again, which the unique
// column refuses.
class FailingWriter : public QObject
{
    Q_OBJECT

public:
    FailingWriter(TurnFixture *fixture, int value)
        : m_fixture(fixture)
        , m_value(value)
    {
    }

    QEventLoop *loop = nullptr;

signals:
    void writeRequested();

public slots:
    void writeTwice()
    {
        QuitWhenTurnEnds quit{loop};
        m_fixture->insert(m_value);
        m_fixture->insert(m_value);
    }

private:
    TurnFixture *m_fixture;
    int m_value;
};

} // namespace

// A DataLayerException raised while handling an event reaches the
// application object's event dispatch, however the handler was reached; it is
// logged once at critical severity and the event loop goes on. The writes
// that succeeded earlier in the turn are committed with it.
class DataLayerExceptionDispatchTest : public QObject
{
    Q_OBJECT

private slots:
    void failedWriteIsLoggedAndTheLoopGoesOn_data()
    {
        QTest::addColumn<QString>("delivery");

        QTest::newRow("queued slot") << "queued slot";
        QTest::newRow("directly connected signal") << "directly connected signal";
        QTest::newRow("timer callback") << "timer callback";
    }

    void failedWriteIsLoggedAndTheLoopGoesOn()
    {
        QFETCH(QString, delivery);
        TurnFixture fixture;
        FailingWriter writer(&fixture, 1);
        connect(&writer, &FailingWriter::writeRequested, &writer, &FailingWriter::writeTwice, Qt::DirectConnection);

        // A timer object delivers a timer event; QTimer::singleShot(0, ...) would be a queued call.
        QTimer timer;
        timer.setSingleShot(true);
        connect(&timer, &QTimer::timeout, &writer, &FailingWriter::writeTwice);

        QStringList logged;
        {
            LogCapture capture;
            runTurn([&](QEventLoop *loop) {
                writer.loop = loop;
                if (delivery == QLatin1String("queued slot"))
                    QMetaObject::invokeMethod(&writer, "writeTwice", Qt::QueuedConnection);
                else if (delivery == QLatin1String("directly connected signal"))
                    QMetaObject::invokeMethod(&writer, [&] { emit writer.writeRequested(); }, Qt::QueuedConnection);
                else
                    timer.start(0);
            });
            logged = capture.lines();
        }

        QCOMPARE(logged.size(), 1);
        QVERIFY2(QRegularExpression(QStringLiteral("^critical DataLayerException at SQLiteStatement::exec:\\d+ - "
                                                   "constraint failed$"))
                     .match(logged.first())
                     .hasMatch(),
                 qPrintable(logged.first()));
        QCOMPARE(fixture.committedCount(), qint64(1));

        // The loop, the storage and its next turn work on.
        runTurn([&](QEventLoop *loop) {
            QTimer::singleShot(0, [&, loop] {
                QuitWhenTurnEnds quit{loop};
                fixture.insert(2);
            });
        });
        QCOMPARE(fixture.committedCount(), qint64(2));
    }
};

CORVAN_TEST_APPLICATION_MAIN(DataLayerExceptionDispatchTest)
#include "DataLayerExceptionDispatchTest.moc"
