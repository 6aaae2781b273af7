// The output view through QAccessible, as a screen reader's bridge reads it:
// its text by offsets and by line, caret, selection, geometry, and the
// events it sends.

#include "app/output/outputaccessibility.h"
#include "app/output/outputfindbar.h"
#include "app/output/outputview.h"

#include <QAccessible>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

namespace {

// A flat copy of the parts of an accessibility event that the tests compare. The handler gets only
// a pointer to an event that its sender owns, so the values are taken out during the call. A field
// stays at -1, or empty, when that type of event does not carry it.
struct Event
{
    QAccessible::Event type = QAccessible::InvalidEvent;
    int position = -1; // the caret, or where text went in
    int start = -1;    // of the selection
    int end = -1;
    QString text;
};

// Null means that nothing is recorded. The update handler is a plain function without a context
// argument, so it reaches the running test's list and view through these two globals, which init()
// sets and cleanup() clears.
QList<Event> *recorded = nullptr;
QObject *watched = nullptr;

// Receives the accessibility updates of the whole process, keeps those sent for the watched view
// and appends them in the order of arrival. The static casts rely on Qt pairing each of these
// event types with its own event class.
void record(QAccessibleEvent *event)
{
    // Other widgets send events of the same types. Typing into the find field, for one, moves that
    // field's own caret, which must not pass for the caret of the view.
    if (!recorded || event->object() != watched)
        return;
    Event e;
    e.type = event->type();
    switch (event->type()) {
    case QAccessible::TextCaretMoved:
        e.position = static_cast<QAccessibleTextCursorEvent *>(event)->cursorPosition();
        break;
    // A selection event carries the caret as well as both ends, so it fills three fields.
    case QAccessible::TextSelectionChanged: {
        auto *selection = static_cast<QAccessibleTextSelectionEvent *>(event);
        e.position = selection->cursorPosition();
        e.start = selection->selectionStart();
        e.end = selection->selectionEnd();
        break;
    }
    // Here the position is where the new text begins, not where the caret stands.
    case QAccessible::TextInserted: {
        auto *insert = static_cast<QAccessibleTextInsertEvent *>(event);
        e.position = insert->changePosition();
        e.text = insert->textInserted();
        break;
    }
    default:
        break;
    }
    recorded->append(e);
}

// Keeps the order of arrival, so last() on the result is the newest event of that type.
QList<Event> ofType(const QList<Event> &events, QAccessible::Event type)
{
    QList<Event> found;
    for (const Event &e : events)
        if (e.type == type)
            found.append(e);
    return found;
}

} // namespace

class TestOutputAccessible : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void identity();
    void textByOffsetsAndLines_data();
    void textByOffsetsAndLines();
    void wordsAndCharacters();
    void caretAndSelectionFromTheReader();
    void userMovesAreAnnounced();
    void geometryRoundTrip();
    void newOutputIsAnnouncedCoalesced();
    void longLinesAreAnnouncedByTheirEnd_data();
    void longLinesAreAnnouncedByTheirEnd();
    void noAnnouncementAwayFromTheEnd();
    void findMatchMovesTheCaret();
    void clearStartsCountingAgain();

private:
    QAccessibleTextInterface *textOf(OutputView &view);

    // Filled through the recorded pointer while a test runs. It is emptied in init(), and again
    // within tests that want to drop the events of their own setup.
    QList<Event> m_events;
    std::unique_ptr<OutputView> m_view;
};

void TestOutputAccessible::initTestCase()
{
    // Installed once for the whole run. Between tests the handler stays in place but ignores
    // events, as recorded is null then.
    QAccessible::installUpdateHandler(record);
    // The bridge turns on once it has reached the accessibility bus.
    QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 10000);
}

// Gives each test a fresh view that is shown and focused. Recording is switched on last, so the
// events of showing and focusing do not get into the list.
void TestOutputAccessible::init()
{
    m_events.clear();
    m_view = std::make_unique<OutputView>();
    m_view->resize(400, 200);
    m_view->show();
    m_view->setFocus();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    QVERIFY(textOf(*m_view)); // as a reader's bridge asks for it
    watched = m_view.get();
    recorded = &m_events;
}

void TestOutputAccessible::cleanup()
{
    // Recording stops before the view is destroyed, so nothing sent during its destruction reaches
    // the list or is compared with a dying object.
    recorded = nullptr;
    watched = nullptr;
    m_view.reset();
}

// The interface belongs to QAccessible and is tied to the view: callers must not delete it, nor
// keep it past the reset of m_view in cleanup().
QAccessibleTextInterface *TestOutputAccessible::textOf(OutputView &view)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&view);
    return iface ? iface->textInterface() : nullptr;
}

void TestOutputAccessible::identity()
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(m_view.get());
    QVERIFY(iface);
    // The role is that of a text field, while the read-only state and the absent editable
    // interface tell a reader that it can move through the text but not change it.
    QCOMPARE(iface->role(), QAccessible::EditableText);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Output"));
    QVERIFY(iface->state().readOnly);
    QVERIFY(iface->state().multiLine);
    QVERIFY(iface->state().focusable);
    QVERIFY(iface->textInterface());
    QVERIFY(!iface->editableTextInterface());
}

void TestOutputAccessible::textByOffsetsAndLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines"); // what each line shows

    QTest::newRow("plain") << QByteArray("one\ntwo\nthree") << QStringList{"one", "two", "three"};
    // A final break opens one more, empty line. The text has 8 characters, and offset 8, just past
    // the last break, lies on that line.
    QTest::newRow("ends in a break") << QByteArray("one\ntwo\n") << QStringList{"one", "two", ""};
    // Eight bytes but six characters: each CR LF pair counts as a single break.
    QTest::newRow("crlf counts one") << QByteArray("ab\r\ncd\r\n") << QStringList{"ab", "cd", ""};
    QTest::newRow("colour escapes")
        << QByteArray("\x1b[31merror\x1b[0m: x\nok") << QStringList{"error: x", "ok"};
    QTest::newRow("carriage return overwrites")
        << QByteArray("50%\r99%\ndone") << QStringList{"99%", "done"};
    // Offsets count UTF-16 units, as QString does. The emoji takes two, so the first line is 7
    // long, its break is at 7 and "z" is at 8.
    QTest::newRow("non-ASCII") << QByteArray("caf\xc3\xa9 \xf0\x9f\x98\x80\nz")
                               << QStringList{QStringLiteral("caf\u00e9 \U0001F600"), "z"};
    QTest::newRow("empty") << QByteArray() << QStringList{""};
}

// Joins the expected lines with single breaks and holds the interface to that string, first as a
// whole and then line by line at each offset.
void TestOutputAccessible::textByOffsetsAndLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    m_view->appendUtf8(bytes);
    QAccessibleTextInterface *text = textOf(*m_view);
    QVERIFY(text);
    const QString whole = lines.join(u'\n');
    QCOMPARE(text->characterCount(), int(whole.size()));
    QCOMPARE(text->text(0, text->characterCount()), whole);

    int offset = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const bool last = i == lines.size() - 1;
        // A line's text includes its break, except on the last line, which has none.
        const QString expected = lines[i] + (last ? QString() : QStringLiteral("\n"));
        // Every offset of the line, its break included, lies on it.
        for (int at = offset; at < offset + expected.size() || at == offset; ++at) {
            int start = -1;
            int end = -1;
            // The loop's second condition lets an empty last line be asked once, at its own start,
            // where start and end must be equal.
            QCOMPARE(text->textAtOffset(at, QAccessible::LineBoundary, &start, &end), expected);
            QCOMPARE(start, offset);
            QCOMPARE(end, offset + int(expected.size()));
        }
        if (!last) {
            int start = -1;
            int end = -1;
            QCOMPARE(text->textAfterOffset(offset, QAccessible::LineBoundary, &start, &end),
                     lines[i + 1] + (i + 1 == lines.size() - 1 ? QString() : QStringLiteral("\n")));
            QCOMPARE(start, offset + int(expected.size()));
        }
        QCOMPARE(text->text(offset, offset + int(lines[i].size())), lines[i]);
        offset += int(expected.size());
    }
}

// The first line has 13 characters, so its break is at 13 and the second line starts at 14.
// "error" follows the 10 characters of "main.c:3: " and so starts at 24.
void TestOutputAccessible::wordsAndCharacters()
{
    m_view->setText(QStringLiteral("gcc -c main.c\nmain.c:3: error"));
    QAccessibleTextInterface *text = textOf(*m_view);
    int start = -1;
    int end = -1;
    QCOMPARE(text->textAtOffset(1, QAccessible::WordBoundary, &start, &end), QStringLiteral("gcc"));
    QCOMPARE(start, 0);
    QCOMPARE(end, 3);
    QCOMPARE(text->textAtOffset(24, QAccessible::WordBoundary, &start, &end),
             QStringLiteral("error"));
    QCOMPARE(start, 24);
    // The gaps between words are pieces of their own: after "gcc" comes the space, not "-c".
    QCOMPARE(text->textAfterOffset(0, QAccessible::WordBoundary, &start, &end),
             QStringLiteral(" "));
    QCOMPARE(text->textAtOffset(5, QAccessible::CharBoundary, &start, &end), QStringLiteral("c"));
    QCOMPARE(start, 5);
    QCOMPARE(end, 6);
    QCOMPARE(text->textBeforeOffset(14, QAccessible::CharBoundary, &start, &end),
             QStringLiteral("\n"));
    QCOMPARE(start, 13);
    QCOMPARE(text->textAtOffset(0, QAccessible::NoBoundary, &start, &end),
             QStringLiteral("gcc -c main.c\nmain.c:3: error"));
}

void TestOutputAccessible::caretAndSelectionFromTheReader()
{
    m_view->setText(QStringLiteral("first line\nsecond line\nthird"));
    QAccessibleTextInterface *text = textOf(*m_view);
    text->setCursorPosition(14);
    QCOMPARE(text->cursorPosition(), 14);
    QCOMPARE(text->selectionCount(), 0);
    // "first line" and its break take 11 characters, so "second" spans 11 to 17, the end being
    // exclusive. The caret goes to that end and must stay there once the selection is removed.
    text->setSelection(0, 11, 17);
    QCOMPARE(text->selectionCount(), 1);
    QCOMPARE(m_view->selectedText(), QStringLiteral("second"));
    int start = -1;
    int end = -1;
    text->selection(0, &start, &end);
    QCOMPARE(start, 11);
    QCOMPARE(end, 17);
    QCOMPARE(text->cursorPosition(), 17);
    text->removeSelection(0);
    QVERIFY(!m_view->hasSelection());
    QCOMPARE(text->cursorPosition(), 17);
}

void TestOutputAccessible::userMovesAreAnnounced()
{
    m_view->setText(QStringLiteral("alpha\nbeta\ngamma"));
    // Puts the caret at a known start. The events this causes are dropped before the key under
    // test.
    QTest::keySequence(m_view.get(), QKeySequence(QStringLiteral("Ctrl+Home")));
    m_events.clear();
    QTest::keyClick(m_view.get(), Qt::Key_Down);
    QList<Event> carets = ofType(m_events, QAccessible::TextCaretMoved);
    QVERIFY(!carets.isEmpty());
    // "alpha" and its break take 0 to 5, so "beta" starts at 6.
    QCOMPARE(carets.last().position, 6);
    QVERIFY(ofType(m_events, QAccessible::TextSelectionChanged).isEmpty());

    m_events.clear();
    QTest::keyClick(m_view.get(), Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(m_view.get(), Qt::Key_Right, Qt::ShiftModifier);
    QList<Event> selections = ofType(m_events, QAccessible::TextSelectionChanged);
    // One event for each key press. The selection stays anchored at 6 while its end and the caret
    // go to 7 and then 8.
    QCOMPARE(selections.size(), 2);
    QCOMPARE(selections.last().start, 6);
    QCOMPARE(selections.last().end, 8);
    QCOMPARE(ofType(m_events, QAccessible::TextCaretMoved).last().position, 8);

    // Dropping the selection is told too.
    m_events.clear();
    QTest::keyClick(m_view.get(), Qt::Key_Left);
    selections = ofType(m_events, QAccessible::TextSelectionChanged);
    QCOMPARE(selections.size(), 1);
    // A start of -1 is how the event says that no selection is left.
    QCOMPARE(selections.last().start, -1);
}

void TestOutputAccessible::geometryRoundTrip()
{
    m_view->setText(QStringLiteral("abcdef\nghijkl\nmnopqr"));
    QAccessibleTextInterface *text = textOf(*m_view);
    // Offsets 7 and 12 are the first and last characters of the second line, and 16 is the "o" of
    // the third, so both line edges and inner characters are tried.
    for (int offset : {0, 3, 7, 12, 16}) {
        const QRect rect = text->characterRect(offset);
        QVERIFY2(rect.width() > 0 && rect.height() > 0, qPrintable(QString::number(offset)));
        // A point a quarter of the width left of the centre is in the character's left half, so it
        // belongs to this offset even if the nearest gap between characters is chosen.
        QCOMPARE(text->offsetAtPoint(rect.center() - QPoint(rect.width() / 4, 0)), offset);
        // A click there puts the caret before the same character.
        QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {},
                          m_view->viewport()->mapFromGlobal(rect.topLeft() + QPoint(1, 2)));
        QCOMPARE(text->cursorPosition(), offset);
    }
    QCOMPARE(text->offsetAtPoint(m_view->viewport()->mapToGlobal(QPoint(-50, -50))), -1);
}

void TestOutputAccessible::newOutputIsAnnouncedCoalesced()
{
    // A second of steady output in 200 pieces: announced a few times only.
    QElapsedTimer clock;
    clock.start();
    int line = 0;
    while (clock.elapsed() < 1000) {
        m_view->appendText(QStringLiteral("line %1\n").arg(++line));
        QTest::qWait(5);
    }
    m_view->appendText(QStringLiteral("last line\n"));
    m_view->flushPendingUpdate(); // as at the end of a run
    const QList<Event> inserts = ofType(m_events, QAccessible::TextInserted);
    QVERIFY(!inserts.isEmpty());
    // One announcement for each full interval, plus two for the rounded-down division and the one
    // the flush brings. Were the interval 300, 1000 / 300 + 2 would allow 5.
    const int allowed = 1000 / OutputAccessibility::AnnounceIntervalMs + 2;
    QVERIFY2(inserts.size() <= allowed, qPrintable(QString::number(inserts.size())));
    // The last one tells the last line at once, at its true place.
    const Event &last = inserts.last();
    QVERIFY2(last.text.endsWith(QStringLiteral("last line\n")), qPrintable(last.text));
    QVERIFY(last.text.count(u'\n') <= OutputAccessibility::AnnouncedLines);
    QAccessibleTextInterface *text = textOf(*m_view);
    QCOMPARE(text->text(last.position, last.position + int(last.text.size())), last.text);
    QCOMPARE(last.position + int(last.text.size()), text->characterCount());
}

void TestOutputAccessible::longLinesAreAnnouncedByTheirEnd_data()
{
    QTest::addColumn<QList<int>>("lengths"); // of the lines that arrive
    QTest::addColumn<QByteArray>("end");     // the line end of each
    const int chars = int(OutputAccessibility::AnnouncedChars);
    const int longLine = 100000; // kept undecoded
    QTest::newRow("one long line") << QList<int>{longLine} << QByteArray("\n");
    QTest::newRow("one long open line") << QList<int>{longLine} << QByteArray();
    QTest::newRow("long line, then short ones") << QList<int>{longLine, 10, 20} << QByteArray("\n");
    // The second line and its break make chars - 4 characters, which leaves room for 4 more from
    // the line before: its break, counted once, and its last 3 letters.
    QTest::newRow("crlf ends") << QList<int>{longLine, chars - 5} << QByteArray("\r\n");
    QTest::newRow("just the characters told") << QList<int>{chars} << QByteArray("\n");
    // The last line and its break make chars - 1 characters, so the announcement has room for just
    // the break of the line before it.
    QTest::newRow("one character short") << QList<int>{3, chars - 2} << QByteArray("\n");
}

void TestOutputAccessible::longLinesAreAnnouncedByTheirEnd()
{
    QFETCH(QList<int>, lengths);
    QFETCH(QByteArray, end);
    m_view->appendText(QStringLiteral("before\n"));
    m_view->flushPendingUpdate();
    // The announcement of "before" is dropped, so exactly one insertion is expected for everything
    // appended below.
    m_events.clear();
    QByteArray bytes;
    for (qsizetype i = 0; i < lengths.size(); ++i) {
        // Steps of 7 through the alphabet (a, h, o, v, c) repeat only after 26 letters, and each
        // line starts one letter later. A tail cut a few characters off therefore does not match.
        for (int k = 0; k < lengths[i]; ++k)
            bytes += char('a' + (k * 7 + i) % 26);
        bytes += end;
    }
    m_view->appendUtf8(bytes);
    m_view->flushPendingUpdate();
    const QList<Event> inserts = ofType(m_events, QAccessible::TextInserted);
    QCOMPARE(inserts.size(), 1);
    // The newest AnnouncedLines lines, and of them the last AnnouncedChars.
    QString told = QString::fromLatin1(bytes).replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = told.split(u'\n');
    // Splitting after a final break yields an extra empty piece, which is not a line to count.
    // Three ended lines give 4 pieces and full = 3. The piece stays in the list, so join()
    // restores the last break.
    const qsizetype full = lines.size() - (told.endsWith(u'\n') ? 1 : 0);
    told = lines.mid(qMax<qsizetype>(0, full - OutputAccessibility::AnnouncedLines)).join(u'\n');
    told = told.right(OutputAccessibility::AnnouncedChars);
    QCOMPARE(inserts.last().text, told);
    QAccessibleTextInterface *text = textOf(*m_view);
    QCOMPARE(inserts.last().position + int(told.size()), text->characterCount());
}

void TestOutputAccessible::noAnnouncementAwayFromTheEnd()
{
    for (int i = 0; i < 200; ++i)
        m_view->appendText(QStringLiteral("line %1\n").arg(i));
    m_view->flushPendingUpdate();
    m_view->setFollowsEnd(false);
    m_events.clear();
    m_view->appendText(QStringLiteral("more\n"));
    // Waits longer than the announcement interval, so that one merely put off would have arrived,
    // and then flushes as well.
    QTest::qWait(OutputAccessibility::AnnounceIntervalMs + 200);
    m_view->flushPendingUpdate();
    QVERIFY(ofType(m_events, QAccessible::TextInserted).isEmpty());
}

void TestOutputAccessible::findMatchMovesTheCaret()
{
    m_view->setText(QStringLiteral("make all\ncc -c a.c\na.c:1: error: oops\ndone"));
    m_view->openFind();
    auto *field = m_view->findBar()->findChild<QLineEdit *>(QStringLiteral("findText"));
    QVERIFY(field);
    m_events.clear();
    QTest::keyClicks(field, QStringLiteral("error"));
    QAccessibleTextInterface *text = textOf(*m_view);
    // The match starts at 26, after 9 + 10 characters of whole lines and the 7 of "a.c:1: ". The
    // caret is expected at its end, 31.
    const int match = int(m_view->text().indexOf(QStringLiteral("error")));
    QTRY_COMPARE(text->cursorPosition(), match + 5);
    int start = -1;
    int end = -1;
    text->selection(0, &start, &end);
    QCOMPARE(start, match);
    QVERIFY(!ofType(m_events, QAccessible::TextCaretMoved).isEmpty());
    QCOMPARE(ofType(m_events, QAccessible::TextCaretMoved).last().position, match + 5);
}

void TestOutputAccessible::clearStartsCountingAgain()
{
    m_view->setText(QStringLiteral("a rather long first text\nwith two lines"));
    // The same interface is used across both texts, so a count or line start kept from the first
    // one would show up in the second.
    QAccessibleTextInterface *text = textOf(*m_view);
    QCOMPARE(text->characterCount(), 39);
    m_view->setText(QStringLiteral("x\ny"));
    QCOMPARE(text->characterCount(), 3);
    int start = -1;
    int end = -1;
    QCOMPARE(text->textAtOffset(2, QAccessible::LineBoundary, &start, &end), QStringLiteral("y"));
}

QTEST_MAIN(TestOutputAccessible)
#include "test_outputaccessible.moc"
