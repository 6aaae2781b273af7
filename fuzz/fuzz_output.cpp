// libFuzzer target: any bytes as a child's output, as the output window and
// kestrune-run take them in. Nothing may crash, and what they make of the
// bytes may not depend on where the reads split them: the first input byte
// picks a split point, and the output is taken in whole and in two pieces.

#include "core/diagnostics/diagnosticscanner.h"
#include "core/run/escapestripper.h"
#include "core/run/outputbuffer.h"

#include <QDir>

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool holds)
{
    if (!holds)
        std::abort();
}

OutputBuffer buffered(QByteArrayView first, QByteArrayView second, qsizetype chunkBytes)
{
    OutputBuffer buffer(chunkBytes);
    buffer.append(first);
    buffer.append(second);
    return buffer;
}

void compareBuffers(const OutputBuffer &whole, const OutputBuffer &split, QByteArrayView bytes)
{
    check(whole.toUtf8() == bytes && split.toUtf8() == bytes);
    check(whole.lineCount() == split.lineCount());
    check(whole.maxColumns() == split.maxColumns());
    check(whole.text() == split.text());
    for (qsizetype line = 0; line < whole.lineCount(); ++line) {
        check(whole.lineText(line) == split.lineText(line));
        check(whole.isPlainLine(line) == split.isPlainLine(line));
        check(whole.startStyle(line) == split.startStyle(line));
        check(whole.isLongAsciiLine(line) == split.isLongAsciiLine(line));
        const TerminalLine::Shown &shown = whole.shownLine(line);
        qsizetype end = 0;
        for (const TerminalLine::Span &span : shown.spans) {
            check(span.start >= end && span.start + span.length <= shown.text.size());
            end = span.start + span.length;
        }
    }
}

// The scanners are made once (their patterns are compiled then) and cleared
// for each input, as the window clears its own for each run.
std::vector<Diagnostic> diagnose(DiagnosticScanner &scanner, QByteArrayView first,
                                 QByteArrayView second)
{
    scanner.clear(QStringLiteral("/src"));
    scanner.beginStep(0, QStringLiteral("/src"));
    scanner.feed(first);
    scanner.feed(second);
    scanner.endStep();
    return scanner.diagnostics();
}

void compareDiagnostics(const std::vector<Diagnostic> &whole, const std::vector<Diagnostic> &split)
{
    check(whole.size() == split.size());
    for (size_t i = 0; i < whole.size(); ++i) {
        check(whole[i].path == split[i].path && whole[i].line == split[i].line &&
              whole[i].column == split[i].column && whole[i].message == split[i].message &&
              whole[i].outputLine == split[i].outputLine && whole[i].parent == split[i].parent &&
              whole[i].severity == split[i].severity && whole[i].repeats == split[i].repeats);
        check(whole[i].parent < qsizetype(i));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArrayView bytes(reinterpret_cast<const char *>(data) + 1, qsizetype(size) - 1);
    const qsizetype at = bytes.isEmpty() ? 0 : data[0] % (bytes.size() + 1);
    const QByteArrayView first = bytes.first(at);
    const QByteArrayView second = bytes.sliced(at);

    // Small blocks put lines and characters across block borders too.
    for (qsizetype chunkBytes : {qsizetype(4096), qsizetype(7)})
        compareBuffers(buffered(bytes, {}, chunkBytes), buffered(first, second, chunkBytes), bytes);
    static DiagnosticScanner whole, split;
    compareDiagnostics(diagnose(whole, bytes, {}), diagnose(split, first, second));

    EscapeStripper wholeStripper, splitStripper;
    const QByteArray stripped = wholeStripper.strip(bytes);
    // In order: the operands of a + may be worked out either way round.
    QByteArray splitStripped = splitStripper.strip(first);
    splitStripped += splitStripper.strip(second);
    check(splitStripped == stripped);
    check(stripped.size() <= bytes.size());
    return 0;
}
