// links: runtime_data_entities
// Feeds arbitrary bytes to the readers of relayed audio frames and telemetry
// snapshots, and checks that whatever they read writes back to bytes that
// read as the same value.
#include "CorvanAudioFrame.h"
#include "TelemetrySnapshot.h"
#include "FuzzSupport.h"

namespace {

bool sameFrame(const CorvanAudioFrame &a, const CorvanAudioFrame &b)
{
    return a.isNull() == b.isNull() && a.audioCodingFormat() == b.audioCodingFormat()
        && a.audioSampleFormat() == b.audioSampleFormat() && a.sampleRate() == b.sampleRate()
        && a.channelCount() == b.channelCount() && a.encodedData() == b.encodedData()
        && a.sequenceNumber() == b.sequenceNumber() && a.timestampUtcMillis() == b.timestampUtcMillis();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    silenceQtMessages();
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));

    const CorvanAudioFrame frame = CorvanAudioFrame::fromByteArray(input);
    if (!frame.isNull()) {
        const QByteArray written = frame.toByteArray();
        check(written.size() == input.size());
        check(sameFrame(CorvanAudioFrame::fromByteArray(written), frame));
    }
    (void)frame.toString();

    const TelemetrySnapshot snapshot = TelemetrySnapshot::fromByteArray(input);
    check(TelemetrySnapshot::fromByteArray(snapshot.toByteArray()).tcpConnectionCount()
          == snapshot.tcpConnectionCount());
    (void)snapshot.toString();
    return 0;
}
