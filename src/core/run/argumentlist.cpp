#include "core/run/argumentlist.h"

#include <algorithm>
#include <utility>

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n';
}

// Characters that keep their meaning inside "..." and need a backslash there.
bool isDoubleQuoteSpecial(QChar c)
{
    return c == u'"' || c == u'\\' || c == u'$' || c == u'`';
}

// Characters that no POSIX shell treats specially anywhere in a word.
// Everything beyond ASCII is plain text to the shell.
bool isPlain(QChar c, bool first)
{
    const char16_t u = c.unicode();
    if (u >= 0x80)
        return true;
    if ((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9'))
        return true;
    if (u == u'=')
        return !first;
    return QStringView(u"_-./:,+@").contains(c);
}

// Reads a double-quoted part whose opening quote is before `i`; appends its
// text to `word` and returns the position after the closing quote.
qsizetype readDoubleQuoted(QStringView text, qsizetype i, QString &word)
{
    const qsizetype n = text.size();
    while (i < n) {
        const QChar c = text[i];
        if (c == u'"')
            return i + 1;
        if (c == u'\\' && i + 1 < n &&
            (isDoubleQuoteSpecial(text[i + 1]) || text[i + 1] == u'\n')) {
            if (text[i + 1] != u'\n') // backslash-newline joins lines
                word += text[i + 1];
            i += 2;
            continue;
        }
        word += c;
        ++i;
    }
    return n; // an unterminated quote runs to the end
}

// Reads a single-quoted part: everything up to the next single quote.
qsizetype readSingleQuoted(QStringView text, qsizetype i, QString &word)
{
    qsizetype end = text.indexOf(u'\'', i);
    if (end < 0)
        end = text.size();
    word += text.mid(i, end - i);
    return end + 1;
}

// Reads an unquoted backslash at `i`: the next character stands for itself,
// a backslash before a line break removes both, a last backslash stays.
qsizetype readEscape(QStringView text, qsizetype i, QString &word, bool &inWord)
{
    if (i + 1 >= text.size()) {
        word += u'\\';
        inWord = true;
        return i + 1;
    }
    if (text[i + 1] != u'\n') {
        word += text[i + 1];
        inWord = true;
    }
    return i + 2;
}

QStringList splitWords(QStringView text)
{
    QStringList words;
    QString word;
    bool inWord = false;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (isBlank(c)) {
            if (inWord)
                words << std::exchange(word, QString());
            inWord = false;
            ++i;
        } else if (c == u'\\') {
            i = readEscape(text, i, word, inWord);
        } else {
            inWord = true;
            if (c == u'\'')
                i = readSingleQuoted(text, i + 1, word);
            else if (c == u'"')
                i = readDoubleQuoted(text, i + 1, word);
            else {
                word += c;
                ++i;
            }
        }
    }
    if (inWord)
        words << word;
    return words;
}

} // namespace

void ArgumentList::Parse(const QString &CommandLine)
{
    m_items = splitWords(CommandLine);
}

QString ArgumentList::Item(int Index) const
{
    if (Index < 1 || Index > Count())
        return {};
    return m_items.at(Index - 1);
}

void ArgumentList::AddItem(const QString &Text, int Flag)
{
    Q_UNUSED(Flag);
    m_items.append(Text);
}

void ArgumentList::RemoveItem(int Index)
{
    if (Index >= 1 && Index <= Count())
        m_items.removeAt(Index - 1);
}

QString ArgumentList::quotedItem(const QString &item, bool first) const
{
    const bool plain = !item.isEmpty() && std::all_of(item.cbegin(), item.cend(), [first](QChar c) {
        return isPlain(c, first);
    });
    if (plain)
        return item;
    QString out = m_quoteStart;
    out.reserve(item.size() + 8);
    for (const QChar c : item) {
        if (isDoubleQuoteSpecial(c))
            out += u'\\';
        out += c;
    }
    return out + m_quoteEnd;
}

QString ArgumentList::JoinedText() const
{
    QString out;
    for (qsizetype k = 0; k < m_items.size(); ++k) {
        if (k > 0)
            out += m_separator;
        out += quotedItem(m_items.at(k), k == 0);
    }
    return out;
}
