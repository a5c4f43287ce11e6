#pragma once

#include <QRunnable>

// A thread-pool task that can be cancelled from any thread by its id, before
// it starts or while it runs, and whose body runs under the pool thread's
// crash guard. The pool deletes it when run returns.
class SmartRunnable : public QRunnable
{
public:
    SmartRunnable();
    ~SmartRunnable() override;
    Q_DISABLE_COPY_MOVE(SmartRunnable)

    // Does nothing when the task was cancelled before its turn.
    void run() override;

    // The body checks this at its own checkpoints.
    bool isCancelled() const;
    // No effect for an id that is not (or no longer) registered.
    static void cancel(qint64 id);
    qint64 id() const { return m_id; }

protected:
    virtual void doRun() = 0;

private:
    const qint64 m_id;
};
