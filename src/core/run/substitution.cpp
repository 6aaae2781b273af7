#include "core/run/substitution.h"

#include "core/model/datanodes.h"
#include "core/run/emptyarray.h"

#include <QVarLengthArray>

namespace modMain {

namespace {

// One flag per variable (by Index - 1): true while an enclosing call expands
// that variable's value. It exists only during an outermost call.
QList<bool> pblnExpanding;

const DataNode *firstActiveValue(const DataNode *variable)
{
    if (const DataNodes *values = variable->Childs()) {
        for (const DataNodePtr &value : *values) {
            if (value->Active())
                return value.get();
        }
    }
    return nullptr;
}

// A key that two names equal without regard to case always share: each
// character folded, the halves of a character beyond the first plane left
// out of it (case folding never leaves a plane). Names that share a key are
// still compared.
QString bucketKey(QStringView name)
{
    QString key(name.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        key[i] = c.isSurrogate() ? QChar(QChar::ReplacementCharacter) : c.toCaseFolded();
    }
    return key;
}

// The replacements already made within one text, by the name as written.
// Most texts hold a reference or two, so a short list is searched first.
class TextMemo
{
public:
    const QString *find(QStringView name) const
    {
        if (!m_byName.isEmpty()) {
            const auto found = m_byName.constFind(name);
            return found == m_byName.cend() ? nullptr : &*found;
        }
        for (const auto &entry : m_few) {
            if (entry.first == name)
                return &entry.second;
        }
        return nullptr;
    }
    const QString &insert(QStringView name, const QString &replacement)
    {
        if (m_byName.isEmpty() && m_few.size() < FewEntries) {
            m_few.append({name, replacement});
            return m_few.back().second;
        }
        if (m_byName.isEmpty()) {
            for (const auto &entry : m_few)
                m_byName.insert(entry.first, entry.second);
        }
        return *m_byName.insert(name, replacement);
    }

private:
    static constexpr qsizetype FewEntries = 8;
    QVarLengthArray<std::pair<QStringView, QString>, FewEntries> m_few;
    QHash<QStringView, QString> m_byName;
};

// The "${" at `p` is written "$${" (its "$" not consumed by what came
// before): a literal "${", no reference.
bool isEscaped(QStringView Text, qsizetype p, qsizetype consumedUpTo)
{
    return p > consumedUpTo && Text.at(p - 1) == u'$';
}

QString reference(QStringView name)
{
    return QStringLiteral("${") + name + u'}';
}

} // namespace

} // namespace modMain

using namespace modMain;

Substitution::Substitution(const DataNodes *variables, const ProjectContext &context)
    : m_variables(variables)
    , m_context(context)
{}

Substitution::Result Substitution::expand(const QString &Text)
{
    if (!m_error.isEmpty())
        return {QString(), m_error};
    const bool outermost = IsArrayEmpty(pblnExpanding);
    if (outermost)
        pblnExpanding = QList<bool>(m_variables ? m_variables->Count() : 0, false);
    QString text = substituteReferences(Text, 0);
    if (outermost)
        pblnExpanding = QList<bool>();
    if (!m_error.isEmpty())
        return {QString(), m_error};
    m_runLength += text.size();
    return {text, QString()};
}

QString Substitution::substituteReferences(const QString &Text, int depth)
{
    const QLatin1String open("${");
    // Within one text the busy flags stay the same from one reference to the
    // next, so a variable referred to again gives the same text.
    TextMemo seen;
    QString result;
    qsizetype last = 0; // the first character after the last "}" consumed
    qsizetype p = Text.indexOf(open);
    while (p >= 0 && m_error.isEmpty()) {
        if (isEscaped(Text, p, last)) {
            // "$${" stands for a literal "${" (a shell's own "${#p}").
            result += QStringView(Text).mid(last, p - 1 - last) + open;
            last = p + 2;
            p = Text.indexOf(open, last);
            continue;
        }
        result += QStringView(Text).mid(last, p - last);
        const qsizetype e = Text.indexOf(u'}', p + 2);
        if (e < 0)
            return result + QStringView(Text).mid(p);
        const QStringView name = QStringView(Text).mid(p + 2, e - p - 2);
        const QString *known = seen.find(name);
        if (!known)
            known = &seen.insert(name, replacementFor(name, depth));
        if (!append(result, *known, name, depth))
            return {};
        last = e + 1;
        p = Text.indexOf(open, last);
    }
    return result + QStringView(Text).mid(last);
}

QString Substitution::replacementFor(QStringView name, int depth)
{
    const DataNode *match = activeVariableNamed(name);
    if (!match) {
        // A project that names the variable keeps it, unticked too: an
        // unticked variable is invisible, not replaced by the built-in.
        if (hasVariableNamed(name))
            return {};
        return m_context.valueOf(name).value_or(QString());
    }
    const qsizetype flag = match->Index() - 1;
    Q_ASSERT(flag >= 0 && flag < pblnExpanding.size());
    if (flag < 0 || flag >= pblnExpanding.size() || pblnExpanding.at(flag)) {
        ++m_busyHits;
        return {};
    }
    const DataNode *value = firstActiveValue(match);
    if (!value)
        return {};
    if (const auto settled = m_settled.constFind(match); settled != m_settled.cend())
        return *settled;
    if (depth >= MaxDepth) {
        refuse(reference(name) +
               QStringLiteral(": variables are nested more than %1 deep").arg(MaxDepth));
        return {};
    }
    if (++m_expansions > MaxExpansions) {
        refuse(reference(name) +
               QStringLiteral(": variables are expanded more than %1 times").arg(MaxExpansions));
        return {};
    }
    const qint64 hitsBefore = m_busyHits;
    pblnExpanding[flag] = true;
    QString replacement = substituteReferences(value->Value(), depth + 1);
    pblnExpanding[flag] = false;
    if (m_busyHits == hitsBefore && m_error.isEmpty() &&
        m_settledLength + replacement.size() <= MaxRunLength) {
        m_settledLength += replacement.size();
        m_settled.insert(match, replacement);
    }
    return replacement;
}

void Substitution::buildIndex()
{
    if (m_indexed || !m_variables)
        return;
    for (const DataNodePtr &variable : *m_variables) {
        m_index[bucketKey(variable->Value())].append(variable.get());
    }
    m_indexed = true;
}

const DataNode *Substitution::activeVariableNamed(QStringView name)
{
    return variableNamed(name, true);
}

bool Substitution::hasVariableNamed(QStringView name)
{
    return variableNamed(name, false) != nullptr;
}

const DataNode *Substitution::variableNamed(QStringView name, bool activeOnly)
{
    buildIndex();
    const auto bucket = m_index.constFind(bucketKey(name));
    if (bucket == m_index.cend())
        return nullptr;
    for (const DataNode *variable : *bucket) {
        if ((!activeOnly || variable->Active()) &&
            variable->Value().compare(name, Qt::CaseInsensitive) == 0)
            return variable;
    }
    return nullptr;
}

bool Substitution::append(QString &result, QStringView text, QStringView name, int depth)
{
    if (!m_error.isEmpty())
        return false;
    const qsizetype length = result.size() + text.size();
    if (length > MaxTextLength) {
        refuse(reference(name) +
               QStringLiteral(": the text would be longer than %1 characters").arg(MaxTextLength));
        return false;
    }
    if (depth == 0 && m_runLength + length > MaxRunLength) {
        refuse(reference(name) +
               QStringLiteral(": the run's texts would be longer than %1 characters in all")
                   .arg(MaxRunLength));
        return false;
    }
    result += text;
    return true;
}

void Substitution::refuse(const QString &error)
{
    if (m_error.isEmpty())
        m_error = error;
}

namespace modMain {

DataNode *ActiveVariableNamed(const DataNodes *variables, QStringView name)
{
    if (!variables)
        return nullptr;
    for (const DataNodePtr &variable : *variables) {
        if (variable->Active() && variable->Value().compare(name, Qt::CaseInsensitive) == 0)
            return variable.get();
    }
    return nullptr;
}

QString SubstituteVariables(const QString &Text, const DataNodes *variables)
{
    return Substitution(variables).expand(Text).text;
}

int ExpandingCount()
{
    return int(pblnExpanding.size());
}

} // namespace modMain
