/*
 * Decides how each diagnostic is listed and keeps the context that spans lines. report() sends
 * notes, errors without a file and errors with one down different paths, which meet in push(),
 * where the index is given. Chain notes wait in m_chain until reportPrimary() lists the error they
 * lead to. Keys of the current step gather in m_stepKeys, and finishStep() merges them into the
 * sorted m_earlierKeys that earlierReport() searches. beginStep() closes the step before it, but
 * the last step needs its own finishStep().
 */
#include "core/diagnostics/scanstate.h"

#include "core/diagnostics/cmakeinvocation.h"

#include <QDir>
#include <QHashFunctions>

#include <algorithm>

void ScanState::beginStep(int step, const QString &directory, const QString &commandLine)
{
    finishStep();
    m_step = step;
    const CMakeInvocation cmake = CMakeInvocation::of(commandLine, directory);
    m_cmakeSource = cmake.sourceDirectory;
    // "cmake --build DIR" runs the build tool in DIR, which it does not
    // announce: the names it and the compilers print are relative to DIR.
    m_directories.reset(cmake.buildDirectory.isEmpty() ? directory : cmake.buildDirectory);
    // located() passes this path to findBaseName(), so one left from another step must not steer
    // the lookup in this one.
    m_lastPath.clear();
}

QString ScanState::cmakeSourceDirectory() const
{
    return m_cmakeSource.isEmpty() ? m_directories.stepDirectory() : m_cmakeSource;
}

// Names such as "<stdin>" stand for no file and give a null string. "../src/a.c" in "/w/build"
// gives "/w/src/a.c"; the result is absolute only if folder is.
QString ScanState::pathIn(const QString &folder, const QString &file)
{
    if (file.isEmpty() || (file.startsWith(u'<') && file.endsWith(u'>')))
        return QString();
    return QDir::cleanPath(file.startsWith(u'/') ? file : folder + u'/' + file);
}

Diagnostic ScanState::located(const QString &file, int line, int column,
                              Diagnostic::Severity severity, const QString &message, int makeLevel)
{
    Diagnostic d;
    d.fileText = file;
    DirectoryTracker::Resolved resolved = m_directories.resolve(file, makeLevel);
    // The default of -2 means the caller said nothing of make levels; only then is a second lookup
    // made, with the last path as a further input. From -1 up the first result stands.
    if (makeLevel < -1)
        resolved = m_directories.findBaseName(file, resolved, m_lastPath);
    d.path = resolved.path;
    d.fileState = resolved.state;
    d.candidates = resolved.candidates;
    d.line = line;
    d.column = column;
    d.severity = severity;
    d.message = message;
    d.step = m_step;
    d.outputLine = m_outputLine;
    return d;
}

// The index is the same with or without a sink: the third diagnostic gets 0 + 2 from the list, or
// 2 + 0 when two have already gone to the sink.
qsizetype ScanState::push(Diagnostic diagnostic)
{
    const qsizetype index = m_base + qsizetype(m_found.size());
    diagnostic.pass = m_pass;
    if (m_sink) {
        m_sink(std::move(diagnostic));
        ++m_base;
    } else {
        m_found.push_back(std::move(diagnostic));
    }
    return index;
}

qsizetype ScanState::report(Diagnostic diagnostic)
{
    // Its folder is worked out only when a bare name needs it.
    if (!diagnostic.path.isEmpty())
        m_lastPath = diagnostic.path;
    // The file must be spelled exactly as it was given to setScope(); a scope the diagnostic
    // already has is kept.
    if (diagnostic.scope.isEmpty() && !m_scope.isEmpty() && diagnostic.fileText == m_scopeFile)
        diagnostic.scope = m_scope;
    if (diagnostic.severity == Diagnostic::Severity::Note) {
        // The notes of a repeat were listed with the first report.
        if (m_dropping)
            return m_lastPrimary;
        // A caller that knows the parent, as StackFrames::report() does, sets it beforehand.
        // Before the step's first error or warning m_lastPrimary is -1 and the note stands alone.
        if (diagnostic.parent < 0)
            diagnostic.parent = m_lastPrimary;
        ++m_counts[int(Diagnostic::Severity::Note)];
        return push(std::move(diagnostic));
    }
    if (diagnostic.fileText.isEmpty())
        return reportConsequence(std::move(diagnostic));
    return reportPrimary(std::move(diagnostic));
}

// m_lastPrimary has to be tested before m_lastSeverity, because finishStep() resets only the
// former. What is attached here adds to the count of notes, not to that of errors or warnings.
qsizetype ScanState::reportConsequence(Diagnostic diagnostic)
{
    // An error does not report on a warning.
    if (m_lastPrimary < 0 || (diagnostic.severity == Diagnostic::Severity::Error &&
                              m_lastSeverity != Diagnostic::Severity::Error))
        return reportPrimary(std::move(diagnostic));
    if (m_dropping)
        return m_lastPrimary;
    diagnostic.severity = Diagnostic::Severity::Note;
    diagnostic.parent = m_lastPrimary;
    ++m_counts[int(Diagnostic::Severity::Note)];
    return push(std::move(diagnostic));
}

// Goes round report() so that neither m_dropping nor m_lastPrimary affects it: it is listed even
// after a repeat, and without a parent.
qsizetype ScanState::reportContext(Diagnostic diagnostic)
{
    diagnostic.severity = Diagnostic::Severity::Note;
    diagnostic.parent = -1;
    ++m_counts[int(Diagnostic::Severity::Note)];
    return push(std::move(diagnostic));
}

qsizetype ScanState::reportPrimary(Diagnostic diagnostic)
{
    const size_t hash = keyOf(diagnostic);
    if (const qsizetype earlier = earlierReport(diagnostic, hash); earlier >= 0) {
        // An entry below m_base has gone to the sink and can't be changed here, so its repeat is
        // told only through m_repeated.
        if (earlier >= m_base)
            ++m_found[size_t(earlier - m_base)].repeats;
        m_repeated.push_back(earlier);
        // The chain led to a repeat, so its notes go too; left in place they would be attached to
        // the next new error.
        m_chain.clear();
        m_lastPrimary = earlier;
        m_lastSeverity = diagnostic.severity;
        m_dropping = true;
        return earlier;
    }
    m_dropping = false;
    m_lastSeverity = diagnostic.severity;
    ++m_counts[int(diagnostic.severity)];
    m_lastPrimary = push(std::move(diagnostic));
    // Kept apart from m_earlierKeys until the step ends, so the same message twice within one step
    // is listed twice.
    m_stepKeys.push_back({hash, m_lastPrimary});
    // The notes come after the error because they need its index: an error at 5 with two chain
    // notes puts them at 6 and 7, both with parent 5.
    for (Diagnostic &note : m_chain) {
        note.parent = m_lastPrimary;
        ++m_counts[int(Diagnostic::Severity::Note)];
        push(std::move(note));
    }
    m_chain.clear();
    return m_lastPrimary;
}

// Step, output line and pass are left out, since a repeat in a later step would differ in them.
size_t ScanState::keyOf(const Diagnostic &diagnostic)
{
    return qHashMulti(0, diagnostic.path.isEmpty() ? diagnostic.fileText : diagnostic.path,
                      diagnostic.line, diagnostic.column, int(diagnostic.severity),
                      diagnostic.message);
}

// The index of the same error or warning reported by an earlier step, or -1.
// Where the list is kept the candidate is compared in full; a sink keeps
// only the hashes, whose 64 bits make a false match unlikely enough.
qsizetype ScanState::earlierReport(const Diagnostic &diagnostic, size_t hash) const
{
    // Keys are ordered by hash alone, so the 0 in the probe has no effect. Different diagnostics
    // can share a hash, hence the walk over all equal ones.
    auto it = std::lower_bound(m_earlierKeys.begin(), m_earlierKeys.end(), Key{hash, 0});
    for (; it != m_earlierKeys.end() && it->hash == hash; ++it) {
        // An entry below m_base is no longer in m_found to compare with, so its hash is accepted
        // only while a sink is set.
        if (it->index < m_base)
            return m_sink ? it->index : -1;
        const Diagnostic &other = m_found[size_t(it->index - m_base)];
        if (other.path == diagnostic.path && other.fileText == diagnostic.fileText &&
            other.line == diagnostic.line && other.column == diagnostic.column &&
            other.severity == diagnostic.severity && other.message == diagnostic.message)
            return it->index;
    }
    return -1;
}

// The note gets no index and isn't counted until it is pushed.
void ScanState::holdChainNote(Diagnostic note)
{
    note.severity = Diagnostic::Severity::Note;
    m_chain.append(std::move(note));
}

void ScanState::setScope(const QString &file, const QString &scope)
{
    m_scopeFile = file;
    m_scope = scope;
}

// m_stepKeys goes as well, or finishStep() would carry this step's earlier reports into the new
// pass. The list and the counts run on.
void ScanState::beginPass(const QString &name)
{
    m_pass = name;
    m_earlierKeys.clear();
    m_stepKeys.clear();
}

void ScanState::finishStep()
{
    const QList<Diagnostic> chain = std::exchange(m_chain, {});
    for (Diagnostic note : chain) {
        note.parent = -1;
        ++m_counts[int(Diagnostic::Severity::Note)];
        push(std::move(note));
    }
    m_scope.clear();
    m_scopeFile.clear();
    // Without these resets a note in the next step would attach to this step's error, or be
    // dropped because of its repeat.
    m_lastPrimary = -1;
    m_dropping = false;
    // What this step reported is what the next steps may repeat.
    if (!m_stepKeys.empty()) {
        // insert() returns the first new element, so only the added tail is sorted before the
        // merge: hashes 3, 9 with 7, 1 added become 3, 9, 1, 7 and then 1, 3, 7, 9.
        // earlierReport() relies on this order.
        const auto middle =
            m_earlierKeys.insert(m_earlierKeys.end(), m_stepKeys.begin(), m_stepKeys.end());
        std::sort(middle, m_earlierKeys.end());
        std::inplace_merge(m_earlierKeys.begin(), middle, m_earlierKeys.end());
        m_stepKeys.clear();
    }
}

qsizetype ScanState::count(Diagnostic::Severity severity) const
{
    // Severity values serve as indices, so they must stay within 0 to 2 to fit m_counts.
    return m_counts[int(severity)];
}

// Indices start again at 0, so m_repeated and the keys, which hold old indices, have to go with
// the list. The sink stays set.
void ScanState::clear()
{
    m_directories.forgetFiles();
    m_cmakeSource.clear();
    m_lastPath.clear();
    m_found.clear();
    m_base = 0;
    m_earlierKeys.clear();
    m_stepKeys.clear();
    m_repeated.clear();
    m_dropping = false;
    m_chain.clear();
    m_pass.clear();
    m_scope.clear();
    m_scopeFile.clear();
    m_lastPrimary = -1;
    m_outputLine = 0;
    m_counts[0] = m_counts[1] = m_counts[2] = 0;
    m_step = -1;
}
