/*
 * Counts the items of a stage and measures its current batch. startBatch() has to come first:
 * until then no time is left and no rate is shown.
 */
#include "BatchProgress.h"

#include "PercentageFormatter.h"

namespace initial_data_filler_impl {

BatchProgress::BatchProgress(const QString &name, int total)
    : m_name(name)
    , m_total(total)
{
}

void BatchProgress::startBatch()
{
    m_elapsedTimer.start();
    m_createdInBatch = 0;
}

bool BatchProgress::hasTimeLeft() const
{
    return m_elapsedTimer.isValid() && m_elapsedTimer.elapsed() < 1000;
}

void BatchProgress::countCreated()
{
    ++m_created;
    ++m_createdInBatch;
}

QString BatchProgress::text() const
{
    QString text = QString::number(m_created);
    // A total of 0 gets no percentage, as there is nothing to divide by.
    if (m_total != 0)
        text += QStringLiteral(" (") + PercentageFormatter::format(m_created, m_total) + QLatin1Char(')');
    text += QLatin1Char(' ') + m_name + QStringLiteral(" created;");
    // 250 items in 500 ms give 250 * 1000 / 500 = 500/sec.
    const qint64 elapsed = m_elapsedTimer.isValid() ? m_elapsedTimer.elapsed() : 0;
    if (elapsed != 0)
        text += QLatin1Char(' ') + QString::number(qint64(m_createdInBatch) * 1000 / elapsed) + QStringLiteral("/sec");
    return text;
}

} // namespace initial_data_filler_impl
