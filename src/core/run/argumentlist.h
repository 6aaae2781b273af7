#pragma once

#include <QString>
#include <QStringList>

// An ordered list of command-line arguments that turns into one text and back.
//
// The joined text follows POSIX shell quoting: an item made only of characters
// that no shell treats specially stands as it is; any other item (and the
// empty item) is enclosed in the quote characters, with `"`, `\`, `$` and the
// backtick escaped by a backslash inside. Pasted into `sh`, the joined text
// yields exactly the items; Parse of the joined text returns them too.
class ArgumentList
{
public:
    // Replaces the items by the words of CommandLine, split the way `sh` splits
    // a simple command: blanks, tabs and line breaks separate words; single
    // quotes, double quotes and backslashes quote. Nothing is expanded.
    void Parse(const QString &CommandLine);

    int Count() const { return int(m_items.size()); }
    // 1 <= Index <= Count; anything else gives the empty text.
    QString Item(int Index) const;
    // Appends Text as the last item. Flag is kept for callers that pass it
    // (always -1) and has no effect.
    void AddItem(const QString &Text, int Flag = -1);
    // Removes the item at the 1-based Index; later items move up. Out of range
    // does nothing.
    void RemoveItem(int Index);

    QString Separator() const { return m_separator; }
    void SetSeparator(const QString &separator) { m_separator = separator; }
    QString QuoteStart() const { return m_quoteStart; }
    void SetQuoteStart(const QString &quote) { m_quoteStart = quote; }
    QString QuoteEnd() const { return m_quoteEnd; }
    void SetQuoteEnd(const QString &quote) { m_quoteEnd = quote; }

    // All items in order, each quoted as needed, joined by the separator.
    QString JoinedText() const;
    // The items as they were parsed or added (the argv of a child).
    const QStringList &Items() const { return m_items; }

private:
    // The text one item takes in the joined text. The first item of a command
    // is also quoted when it holds `=`, so that a shell never reads it as an
    // assignment.
    QString quotedItem(const QString &item, bool first) const;

    QStringList m_items;
    QString m_separator = QStringLiteral(" ");
    QString m_quoteStart = QStringLiteral("\"");
    QString m_quoteEnd = QStringLiteral("\"");
};
