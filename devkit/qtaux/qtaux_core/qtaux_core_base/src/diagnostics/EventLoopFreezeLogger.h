#pragma once

#include <QObject>

// Warns when the event loop of its thread let a 100 ms tick come more than
// 100 ms late, i.e. when the thread was blocked.
class EventLoopFreezeLogger : public QObject
{
public:
    explicit EventLoopFreezeLogger(QObject *parent = nullptr);
    ~EventLoopFreezeLogger() override;

    void onService();

private:
    // Wall clock, UTC milliseconds.
    qint64 m_previousTickMs = 0;
};
