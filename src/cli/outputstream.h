#pragma once

#include <QByteArrayView>
#include <QString>

#include <cerrno>

// Writes bytes to a file descriptor (standard output or standard error)
// completely, as they come, without a buffer of its own. A reader that has
// gone (EPIPE) or a descriptor that cannot be written ends the writing: the
// rest is dropped; brokenReason() then says why. SIGPIPE must be ignored or
// caught (ignoreBrokenPipeSignal, StopSignals) for EPIPE to arrive.
class OutputStream
{
public:
    explicit OutputStream(int fd)
        : m_fd(fd)
    {}

    // Writes all of `bytes` unless the stream is broken. Returns false when
    // the bytes were not all written.
    bool write(QByteArrayView bytes);
    bool write(const QString &text);

    bool isBroken() const { return m_error != 0; }
    // The stream is a pipe whose reader has gone (EPIPE): a pipeline's
    // producer ends there, so a run stops rather than going on unseen.
    bool readerGone() const { return m_error == EPIPE; }
    // The system's description of the failure that ended the writing.
    QString brokenReason() const;

    // A write interrupted by a signal gives up on the rest of its bytes when
    // this returns true (so that Ctrl+C works even while nobody reads).
    using GiveUpCheck = bool (*)();
    void setGiveUpCheck(GiveUpCheck check) { m_giveUp = check; }

    // Lets writes to a closed pipe fail with EPIPE instead of ending the
    // program. Started children get the default disposition back.
    static void ignoreBrokenPipeSignal();
    // Opens /dev/null on any of descriptors 0, 1 and 2 that is closed, so
    // that no descriptor opened later takes its number and gets the output.
    // Call it before anything else opens a file.
    static void ensureStandardDescriptors();

private:
    bool waitUntilWritable();

    int m_fd;
    int m_error = 0;
    GiveUpCheck m_giveUp = nullptr;
};
