#pragma once

#include <QObject>

class QSocketNotifier;

namespace corvan_server_app_impl {

// Turns SIGINT and SIGTERM into a quit of the main event loop, the way a
// close request ends the server: the signal handler only writes one byte
// into a pipe, and the main thread's notifier on the pipe's other end logs
// "Quitting..." and quits. One at a time; the handlers go back to the
// default when it is destroyed.
class TerminationSignalListener : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignalListener(QObject *parent);
    ~TerminationSignalListener() override;

private:
    void onSignalled();

    int m_pipe[2] = {-1, -1};
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace corvan_server_app_impl
