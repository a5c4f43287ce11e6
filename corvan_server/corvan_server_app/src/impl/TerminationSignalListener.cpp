/*
 * Carries a termination signal from the handler, where hardly any call is allowed, to the event
 * loop through a pipe. The constructor sets up the pipe and its notifier before the handlers, and
 * the destructor takes them down in the opposite order. The write end is shared through a static,
 * as a handler receives no object.
 */
#include "TerminationSignalListener.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace corvan_server_app_impl {

namespace {

std::atomic<int> s_terminationSignalWriteFd{-1};

// Async-signal-safe: one write into a non-blocking pipe; a full pipe
// already holds a pending quit.
void onTerminationSignal(int)
{
    // write may change errno, which the interrupted code may be about to read.
    const int savedErrno = errno;
    const int fd = s_terminationSignalWriteFd.load();
    if (fd >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}

void setTerminationSignalHandler(void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // Slow system calls that the signal interrupts are restarted where the system allows it,
    // instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

} // namespace

TerminationSignalListener::TerminationSignalListener(QObject *parent)
    : QObject(parent)
{
    // Without a pipe no handler is installed, so the signals keep the effect they had.
    if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        qCritical() << "Cannot create the pipe for termination signals, errno:" << errno;
        return;
    }
    m_notifier = new QSocketNotifier(m_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignalListener::onSignalled);
    s_terminationSignalWriteFd.store(m_pipe[1]);
    setTerminationSignalHandler(onTerminationSignal);
}

TerminationSignalListener::~TerminationSignalListener()
{
    setTerminationSignalHandler(SIG_DFL);
    s_terminationSignalWriteFd.store(-1);
    // The notifier watches the read end, so it goes before the descriptor is closed.
    delete m_notifier;
    for (const int fd : m_pipe) {
        if (fd >= 0)
            ::close(fd);
    }
}

void TerminationSignalListener::onSignalled()
{
    // Empties the pipe, or the notifier would fire again; several waiting signals become one quit.
    char bytes[64];
    while (::read(m_pipe[0], bytes, sizeof bytes) > 0) {
    }
    qDebug() << "Quitting...";
    QCoreApplication::quit();
}

} // namespace corvan_server_app_impl
