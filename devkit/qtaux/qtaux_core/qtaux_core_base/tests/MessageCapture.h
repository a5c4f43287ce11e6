/*
 * Puts a Qt message handler in place for the life of an object. The static handler reaches the
 * list through s_current, so only one capture may exist at a time.
 */
#pragma once

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

// Collects every Qt message of every thread while it exists.
class MessageCapture
{
public:
    MessageCapture()
    {
        // Set before the handler is installed, which dereferences it on each message.
        s_current = this;
        m_previous = qInstallMessageHandler(handler);
    }

    ~MessageCapture()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }

    QStringList messages() const
    {
        QMutexLocker locker(&m_mutex);
        return m_messages;
    }

private:
    static void handler(QtMsgType, const QMessageLogContext &, const QString &text)
    {
        QMutexLocker locker(&s_current->m_mutex);
        s_current->m_messages.append(text);
    }

    static inline MessageCapture *s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
    mutable QMutex m_mutex;
    QStringList m_messages;
};
