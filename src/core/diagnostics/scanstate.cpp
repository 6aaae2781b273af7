#include "core/diagnostics/scanstate.h"

void ScanState::beginStep(int step, const QString &directory)
{
    finishStep();
    m_step = step;
    m_directories.reset(directory);
}

Diagnostic ScanState::located(const QString &file, int line, int column,
                              Diagnostic::Severity severity, const QString &message, int makeLevel)
{
    Diagnostic d;
    d.fileText = file;
    const DirectoryTracker::Resolved resolved = m_directories.resolve(file, makeLevel);
    d.path = resolved.path;
    d.fileState = resolved.state;
    d.line = line;
    d.column = column;
    d.severity = severity;
    d.message = message;
    d.step = m_step;
    d.outputLine = m_outputLine;
    return d;
}

qsizetype ScanState::report(Diagnostic diagnostic)
{
    if (diagnostic.scope.isEmpty() && !m_scope.isEmpty() && diagnostic.fileText == m_scopeFile)
        diagnostic.scope = m_scope;
    if (diagnostic.severity == Diagnostic::Severity::Note) {
        if (diagnostic.parent < 0)
            diagnostic.parent = m_lastPrimary;
        ++m_counts[int(Diagnostic::Severity::Note)];
        m_found.push_back(std::move(diagnostic));
        return qsizetype(m_found.size()) - 1;
    }
    m_lastPrimary = qsizetype(m_found.size());
    ++m_counts[int(diagnostic.severity)];
    m_found.push_back(std::move(diagnostic));
    for (Diagnostic &note : m_chain) {
        note.parent = m_lastPrimary;
        ++m_counts[int(Diagnostic::Severity::Note)];
        m_found.push_back(std::move(note));
    }
    m_chain.clear();
    return m_lastPrimary;
}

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

void ScanState::finishStep()
{
    const QList<Diagnostic> chain = std::exchange(m_chain, {});
    for (Diagnostic note : chain) {
        note.parent = -1;
        ++m_counts[int(Diagnostic::Severity::Note)];
        m_found.push_back(std::move(note));
    }
    m_scope.clear();
    m_scopeFile.clear();
    m_lastPrimary = -1;
}

qsizetype ScanState::count(Diagnostic::Severity severity) const
{
    return m_counts[int(severity)];
}

void ScanState::clear()
{
    m_found.clear();
    m_chain.clear();
    m_scope.clear();
    m_scopeFile.clear();
    m_lastPrimary = -1;
    m_outputLine = 0;
    m_counts[0] = m_counts[1] = m_counts[2] = 0;
    m_step = -1;
}
