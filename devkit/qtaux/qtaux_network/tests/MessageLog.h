/*
 * Swaps in a Qt message handler for the lifetime of an object and keeps each message with its type
 * in order of arrival. Qt takes a plain function as handler, so the static one finds the object
 * through a shared pointer.
 */
#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// Collects the messages logged while it exists, instead of printing them.
class MessageLog
{
public:
    struct Entry
    {
        QtMsgType type;
        QString text;
    };

    MessageLog()
    {
        // Set before the handler goes in, because handle() drops a message when there is no
        // current log.
        s_current = this;
        m_previous = qInstallMessageHandler(&MessageLog::handle);
    }
    ~MessageLog()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    MessageLog(const MessageLog &) = delete;
    MessageLog &operator=(const MessageLog &) = delete;

    const QList<Entry> &entries() const { return m_entries; }
    QStringList texts(QtMsgType type) const
    {
        QStringList result;
        for (const Entry &entry : m_entries) {
            if (entry.type == type)
                result << entry.text;
        }
        return result;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &, const QString &text)
    {
        if (s_current)
            s_current->m_entries.append({type, text});
    }

    static inline MessageLog *s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
    QList<Entry> m_entries;
};
