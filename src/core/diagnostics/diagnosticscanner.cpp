#include "core/diagnostics/diagnosticscanner.h"

#include "core/diagnostics/assemblerrecogniser.h"
#include "core/diagnostics/assertionrecogniser.h"
#include "core/diagnostics/bashrecogniser.h"
#include "core/diagnostics/cmakerecogniser.h"
#include "core/diagnostics/eslintrecogniser.h"
#include "core/diagnostics/flake8recogniser.h"
#include "core/diagnostics/fortranrecogniser.h"
#include "core/diagnostics/gccrecogniser.h"
#include "core/diagnostics/gorecogniser.h"
#include "core/diagnostics/javarecogniser.h"
#include "core/diagnostics/latexrecogniser.h"
#include "core/diagnostics/linkerrecogniser.h"
#include "core/diagnostics/makerecogniser.h"
#include "core/diagnostics/mesonrecogniser.h"
#include "core/diagnostics/ninjarecogniser.h"
#include "core/diagnostics/pascalrecogniser.h"
#include "core/diagnostics/pylintrecogniser.h"
#include "core/diagnostics/pytestrecogniser.h"
#include "core/diagnostics/pythonrecogniser.h"
#include "core/diagnostics/qmakerecogniser.h"
#include "core/diagnostics/qttestrecogniser.h"
#include "core/diagnostics/rustrecogniser.h"
#include "core/diagnostics/sanitizerrecogniser.h"
#include "core/diagnostics/shellcheckrecogniser.h"
#include "core/diagnostics/terminalescapes.h"
#include "core/diagnostics/typescriptrecogniser.h"
#include "core/diagnostics/uicrecogniser.h"
#include "core/diagnostics/userpatternrecogniser.h"
#include "core/diagnostics/valgrindrecogniser.h"

#include <QDir>
#include <QStringList>

#include <algorithm>
#include <cstring>

namespace {

// No tool writes a message this long; longer lines are passed by unread, so
// that a flood of bytes without a line end costs neither time nor memory.
constexpr qsizetype MaxLineBytes = 64 * 1024;

// A line without a colon is no tool's message, but for these: a Python
// frame, a valgrind line ("==12== Invalid write of size 4"), pytest's
// explanation of a failure ("E       assert 2 == 3"), the file line ESLint
// puts above its messages (an absolute path).
bool colonlessMessage(QByteArrayView line)
{
    // Every line without a colon is asked: the first byte decides for most.
    if (line.isEmpty())
        return false;
    switch (line.front()) {
    case ' ':
        return line.startsWith("  File \"");
    case '=':
        return line.size() > 1 && line[1] == '=';
    case 'E':
        return line.startsWith("E   ");
    case '/':
        return std::memchr(line.data(), ' ', size_t(line.size())) == nullptr;
    default:
        return false;
    }
}

// Whether the line is one of those as shown: a carriage return goes back to
// the start of the line, so what follows the last one counts.
bool colonlessAfterReturn(QByteArrayView line)
{
    if (const auto *back =
            static_cast<const char *>(::memrchr(line.data(), '\r', size_t(line.size()))))
        line = line.sliced(back + 1 - line.data());
    return colonlessMessage(line);
}

bool worthALook(QByteArrayView line)
{
    return std::memchr(line.data(), ':', size_t(line.size())) != nullptr || colonlessMessage(line);
}

// True unless bytes hold neither a colon nor the start of a line that
// colonlessMessage() would read.
bool mayHoldMessages(QByteArrayView bytes)
{
    static constexpr char Frame[] = "  File \"";
    static constexpr char Valgrind[] = "==";
    static constexpr char Path[] = "\n/";
    static constexpr char Explanation[] = "\nE   ";
    // After a carriage return a line starts anew: such output is read.
    return std::memchr(bytes.data(), ':', size_t(bytes.size())) != nullptr ||
           std::memchr(bytes.data(), '\r', size_t(bytes.size())) != nullptr ||
           ::memmem(bytes.data(), size_t(bytes.size()), Frame, sizeof Frame - 1) != nullptr ||
           ::memmem(bytes.data(), size_t(bytes.size()), Valgrind, sizeof Valgrind - 1) != nullptr ||
           ::memmem(bytes.data(), size_t(bytes.size()), Path, sizeof Path - 1) != nullptr ||
           ::memmem(bytes.data(), size_t(bytes.size()), Explanation, sizeof Explanation - 1) !=
               nullptr ||
           bytes.front() == '/' || bytes.front() == 'E';
}

} // namespace

DiagnosticScanner::DiagnosticScanner()
{
    // gcc's forms first: they are most of what builds print, and no other
    // family's line has their shape (a place, then a severity word). The
    // others take the lines with shapes of their own before the generic
    // Pascal "Error:" row.
    m_recognisers.push_back(std::make_unique<GccRecogniser>());
    m_recognisers.push_back(std::make_unique<MakeRecogniser>());
    m_recognisers.push_back(std::make_unique<NinjaRecogniser>());
    m_recognisers.push_back(std::make_unique<CMakeRecogniser>());
    m_recognisers.push_back(std::make_unique<PythonRecogniser>());
    m_recognisers.push_back(std::make_unique<RustRecogniser>());
    m_recognisers.push_back(std::make_unique<ShellCheckRecogniser>());
    m_recognisers.push_back(std::make_unique<JavaRecogniser>());
    m_recognisers.push_back(std::make_unique<GoRecogniser>());
    m_recognisers.push_back(std::make_unique<LinkerRecogniser>());
    // Runtime checkers, test frameworks, linters and other tools: each
    // line shape is its own, but for pylint's and flake8's, which differ in
    // the code, and pytest's frame lines, which the Python warning row leaves.
    m_recognisers.push_back(std::make_unique<SanitizerRecogniser>());
    m_recognisers.push_back(std::make_unique<ValgrindRecogniser>());
    m_recognisers.push_back(std::make_unique<AssertionRecogniser>(AssertionRecogniser::GoogleTest));
    m_recognisers.push_back(std::make_unique<AssertionRecogniser>(AssertionRecogniser::Catch2));
    m_recognisers.push_back(std::make_unique<QtTestRecogniser>());
    m_recognisers.push_back(std::make_unique<PytestRecogniser>());
    m_recognisers.push_back(std::make_unique<PylintRecogniser>());
    m_recognisers.push_back(std::make_unique<Flake8Recogniser>());
    m_recognisers.push_back(std::make_unique<TypeScriptRecogniser>());
    m_recognisers.push_back(std::make_unique<EslintRecogniser>());
    m_recognisers.push_back(std::make_unique<LatexRecogniser>());
    m_recognisers.push_back(std::make_unique<MesonRecogniser>());
    m_recognisers.push_back(std::make_unique<QmakeRecogniser>());
    m_recognisers.push_back(std::make_unique<UicRecogniser>());
    m_recognisers.push_back(std::make_unique<BashRecogniser>());
    m_recognisers.push_back(std::make_unique<AssemblerRecogniser>());
    m_recognisers.push_back(std::make_unique<FortranRecogniser>());
    m_recognisers.push_back(std::make_unique<PascalRecogniser>());
    m_state.beginStep(-1, QDir::currentPath());
}

DiagnosticScanner::~DiagnosticScanner() = default;

void DiagnosticScanner::setUserPatterns(const UserPatterns &patterns)
{
    if (m_user) {
        m_recognisers.erase(m_recognisers.begin());
        m_user = nullptr;
    }
    if (patterns.isEmpty())
        return;
    auto user = std::make_unique<UserPatternRecogniser>(patterns);
    m_user = user.get();
    m_recognisers.insert(m_recognisers.begin(), std::move(user));
}

void DiagnosticScanner::clear(const QString &directory)
{
    finishRecognisers();
    if (m_user)
        m_user->reset();
    m_state.clear();
    m_state.beginStep(-1, directory);
    m_partial.clear();
    m_partialRecognised = false;
    m_line = 0;
    m_inStep = false;
}

void DiagnosticScanner::beginStep(int step, const QString &directory, const QString &commandLine)
{
    if (m_inStep)
        endStep();
    finishRecognisers();
    m_state.beginStep(step, directory, commandLine);
    m_inStep = true;
}

void DiagnosticScanner::feed(QByteArrayView bytes)
{
    consume(bytes, true);
}

void DiagnosticScanner::skip(QByteArrayView bytes)
{
    consume(bytes, false);
}

void DiagnosticScanner::endStep()
{
    if (!m_partial.isEmpty()) {
        // The step's last line had no line end; the next text starts a new
        // line only if the front end shows it so, which it tells by skip().
        if (m_partialRecognised) {
            m_state.setOutputLine(m_line);
            scanLine(m_partial);
        }
        m_partialRecognised = false;
    }
    finishRecognisers();
    m_state.finishStep();
    m_inStep = false;
}

// The line begun in m_partial and continued by bytes: may it be a message?
bool DiagnosticScanner::partialMayHoldMessage(QByteArrayView bytes) const
{
    if (m_partial.isEmpty())
        return false;
    // After a carriage return the line starts anew, perhaps as one of the
    // colonless forms whose start is in bytes.
    if (m_partial.contains(':') || m_partial.contains('\r') || m_partial.front() == '=' ||
        m_partial.front() == '/' || m_partial.front() == 'E')
        return true;
    const QByteArrayView frame("  File \"");
    if (m_partial.size() >= frame.size())
        return m_partial.startsWith(frame);
    const QByteArray start =
        m_partial + bytes.first(qMin(bytes.size(), frame.size() - m_partial.size()));
    return start.startsWith(frame);
}

QStringList DiagnosticScanner::families() const
{
    QStringList names;
    for (const auto &recogniser : m_recognisers)
        names.append(QString::fromLatin1(recogniser->family()));
    return names;
}

void DiagnosticScanner::consume(QByteArrayView bytes, bool recognise)
{
    // An empty view may have no data at all, which memchr must not see.
    if (bytes.isEmpty())
        return;
    const char *p = bytes.data();
    const char *end = p + bytes.size();
    // Whole runs of lines that no recogniser needs are counted, not read:
    // text that is no tool's, and output without a colon or a Python frame.
    const bool unread = !recognise ? !m_partialRecognised
                                   : !partialMayHoldMessage(bytes) && !mayHoldMessages(bytes);
    if (unread && !m_anyPending && !m_user) {
        if (const auto *last = static_cast<const char *>(::memrchr(p, '\n', size_t(end - p)))) {
            m_line += std::count(p, last + 1, '\n');
            m_partial.clear();
            m_partialRecognised = false;
            p = last + 1;
        }
    }
    // The next colon of the bytes: a whole line before it has none and is
    // passed by with no look at its bytes (most lines of a build log).
    const char *colon = p;
    // Only a line with a carriage return needs more than a look at its start.
    const bool anyReturn = std::memchr(p, '\r', size_t(end - p)) != nullptr;
    while (p < end) {
        const auto *newline = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
        const char *lineEnd = newline ? newline : end;
        QByteArrayView piece(p, lineEnd - p);
        if (colon && colon < p)
            colon = static_cast<const char *>(std::memchr(p, ':', size_t(end - p)));
        if (newline && m_partial.isEmpty() && !m_anyPending && !m_user &&
            (!colon || colon > newline) && !colonlessMessage(piece) &&
            !(anyReturn && colonlessAfterReturn(piece))) {
            ++m_line;
            p = newline + 1;
            continue;
        }
        if (!newline) {
            m_partial.append(piece.first(qMin(piece.size(), MaxLineBytes + 1 - m_partial.size())));
            m_partialRecognised = m_partialRecognised || recognise;
            return;
        }
        if (recognise || m_partialRecognised) {
            m_state.setOutputLine(m_line);
            if (m_partial.isEmpty()) {
                scanLine(piece);
            } else {
                m_partial.append(
                    piece.first(qMin(piece.size(), MaxLineBytes + 1 - m_partial.size())));
                scanLine(m_partial);
            }
        }
        m_partial.clear();
        m_partialRecognised = false;
        ++m_line;
        p = newline + 1;
    }
}

void DiagnosticScanner::scanLine(QByteArrayView line)
{
    if (line.size() > MaxLineBytes)
        return;
    if (line.endsWith('\r'))
        line.chop(1);
    // A lone carriage return goes back to the start of the line, as on a
    // terminal: a progress line that redraws itself shows what came last.
    if (const auto *back =
            static_cast<const char *>(::memrchr(line.data(), '\r', size_t(line.size()))))
        line = line.sliced(back + 1 - line.data());
    // Only a recogniser that was offered a line can have changed its state.
    const bool pending = m_anyPending;
    // Escapes hold no colon, so the test holds before they are removed.
    if (!pending && !m_user && !worthALook(line))
        return;
    if (TerminalEscapes::present(line)) {
        TerminalEscapes::stripInto(line, m_stripped);
        line = m_stripped;
    }
    const QString text = QString::fromUtf8(line);
    m_state.setLineBytes(line);
    if (pending) {
        if (!offer(text, true, line))
            offer(text, false, line);
        updatePending();
    } else {
        // None was pending: only one the line was offered to can be now,
        // which offer() notes; the others need no asking.
        offer(text, false, line);
    }
    m_state.setLineBytes({});
}

void DiagnosticScanner::updatePending()
{
    m_anyPending = false;
    for (const auto &recogniser : m_recognisers)
        m_anyPending = m_anyPending || recogniser->isPending();
}

// Offers the line to the recognisers with an open message (pendingOnly), or
// to the others whose byte test passes.
bool DiagnosticScanner::offer(const QString &line, bool pendingOnly, QByteArrayView bytes)
{
    for (const auto &recogniser : m_recognisers) {
        if (recogniser->isPending() != pendingOnly)
            continue;
        if (!pendingOnly && !recogniser->mayMatch(bytes))
            continue;
        const bool taken = recogniser->recognise(line, m_state);
        m_anyPending = m_anyPending || recogniser->isPending();
        if (taken)
            return true;
    }
    return false;
}

void DiagnosticScanner::finishRecognisers()
{
    for (const auto &recogniser : m_recognisers)
        recogniser->finish(m_state);
    m_anyPending = false;
}
