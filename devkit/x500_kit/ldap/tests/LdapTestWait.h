#pragma once

#include <QDeadlineTimer>
#include <QTest>

// Runs the event loop until the condition holds or 20 s have passed;
// whether it holds.
template <typename Condition>
bool waitForLdap(Condition condition)
{
    QDeadlineTimer deadline(20000);
    while (!condition() && !deadline.hasExpired())
        QTest::qWait(2);
    return condition();
}
