#pragma once

#include "app/output/outputlinelayouts.h"
#include "core/run/outputbuffer.h"
#include "core/run/outputsearch.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QTimer>

#include <functional>
#include <memory>

class OutputFindBar;
class OutputLineDecorator;
class QMenu;

// A read-only text box for console logs of any size. The text is kept as the
// UTF-8 bytes that arrived, with an index of line starts, and only the visible
// lines are laid out and painted. Appends only note that the view is out of
// date; a short single-shot timer then updates the scroll range and repaints
// once for everything appended meanwhile.
//
// "\n" and "\r\n" end lines. Lines show as a terminal shows them: colours
// and weight of SGR escapes, carriage returns that overwrite the line, every
// other escape sequence consumed (see TerminalLine). Other control characters
// show as a letter in reverse video, invalid UTF-8 as U+FFFD, tabs stop every
// 8 columns. Selection, copy, find and save work on the shown text.
//
// The view follows the end of the text while the user has not scrolled away
// from the bottom; scrolling back to the bottom or Ctrl+End follows again.
// The user can select (mouse, Shift with arrows or clicks, double-click for a
// word, Ctrl+A), copy (Ctrl+C), find (Ctrl+F opens the find bar; F3 and
// Shift+F3 step through the matches), zoom (Ctrl+Plus, Ctrl+Minus, Ctrl+0;
// kept in the settings) and use the context menu for all of these, "Save
// output as…", "Clear" and "Follow the end".
class OutputView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit OutputView(QWidget *parent = nullptr);
    ~OutputView() override;

    // Replaces the whole text; "" clears. Like clear(), it resets the
    // selection and makes the view follow the end again.
    void setText(const QString &text);
    // The whole text, decoded. Costs a copy of everything: meant for tests and
    // small outputs.
    QString text() const;
    // Appends at the end; the selection and the scroll position stay (the view
    // moves on with the end only while it follows it).
    void appendText(const QString &text);
    // Appends raw output bytes. A character split between two calls is shown
    // whole once its last byte has arrived.
    void appendUtf8(QByteArrayView utf8);
    void clear();
    // Puts the caret at the end of the text and drops the selection. The caret
    // stays at the end of that line while text is appended to it. It does not
    // scroll: whether the view shows the end depends on followsEnd().
    void moveCaretToEnd();

    // The length of the text in UTF-8 bytes (0 when empty).
    qsizetype length() const;
    // Lines of text, at least 1; a text ending in a line break ends with an
    // empty line.
    qsizetype lineCount() const;
    // True while the view keeps its last line in sight as text arrives.
    bool followsEnd() const;
    // True while appended text waits for the coalesced update of the scroll
    // range and the repaint.
    bool hasPendingUpdate() const;
    // Applies a waiting coalesced update now: when a run has ended nothing
    // more arrives, and the last line should not wait for the next tick.
    void flushPendingUpdate();

    bool hasSelection() const;
    // The selected text with its line ends as stored.
    QString selectedText() const;
    void selectAll();
    // Puts the selected text on the clipboard, a CRLF as the one line end
    // it shows as ("\n"); nothing happens without a selection.
    void copy();
    // Selects line (0-based) from its end back to its start and scrolls it
    // into view; a line beyond the text does nothing.
    void showLine(qsizetype line);

    // Links (outputview_links.cpp), given by the owner. linkTest tells
    // whether a place (line, column of the shown text) is a link: the
    // pointer becomes a hand over it and linkHovered() names its line.
    // activator is asked first when a line is double-clicked (with the
    // column under the pointer), or Enter is pressed on the caret's line
    // (with column -1); it returns true when it acted, and then no word is
    // selected.
    using LinkTest = std::function<bool(qsizetype line, qsizetype column)>;
    using LineActivator = std::function<bool(qsizetype line, qsizetype column)>;
    void setLinkTest(LinkTest linkTest);
    void setLineActivator(LineActivator activator);
    // The line whose link is under the pointer; -1 for none.
    qsizetype hoveredLinkLine() const { return m_hoveredLink; }

    // A new context menu with the view's commands; contextMenuAboutToShow
    // lets the owner add its own actions. The caller owns the menu.
    std::unique_ptr<QMenu> createContextMenu();

    // The stored bytes and their lines.
    const OutputBuffer &buffer() const { return m_buffer; }

    // Find (outputview_find.cpp): opens the find bar, or moves to the next or
    // previous match of what it holds, wrapping at the ends.
    void openFind();
    void findNext();
    void findPrevious();
    OutputFindBar *findBar() const { return m_findBar; }
    const OutputSearch &search() const { return m_search; }
    // The match selected last, as an index into search(); -1 for none.
    qsizetype currentMatch() const;

    // Pane commands (outputview_commands.cpp).
    // Asks for a file and writes the shown text to it in one go (a failure
    // leaves an existing file as it was); errors are shown.
    void saveOutputAs();
    // Writes the shown text to path, a CRLF as "\n"; false with the reason
    // in *error.
    bool saveOutput(const QString &path, QString *error) const;
    void setFollowsEnd(bool follow);
    void zoomIn();
    void zoomOut();
    void resetZoom();
    // Steps of one point from the standard size.
    int zoomSteps() const { return m_zoomSteps; }

    // Owner's marks on lines; the decorator must outlive the view or be
    // unset. A margin of width pixels before the text shows its markers.
    void setLineDecorator(const OutputLineDecorator *decorator);
    void setMarkerMarginWidth(int width);
    // The decorator's marks changed (new diagnostics): the lines in sight
    // are painted again with the next coalesced update.
    void updateDecorations();

Q_SIGNALS:
    void contextMenuAboutToShow(QMenu *menu);
    // Before the text is emptied (clear(), setText(), the "Clear" command).
    void aboutToClear();
    void followsEndChanged(bool follow);
    // The link under the pointer changed; line is -1 when there is none.
    void linkHovered(qsizetype line);
    // The zoom changed to steps points above (below) the standard size.
    void zoomChanged(int steps);

protected:
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    enum class Motion {
        NextChar,
        PreviousChar,
        NextWord,
        PreviousWord,
        NextLine,
        PreviousLine,
        NextPage,
        PreviousPage,
        StartOfLine,
        EndOfLine,
        StartOfDocument,
        EndOfDocument
    };

    enum class Jump { None, Next, Previous };

    // Painting and scrolling (outputview.cpp)
    void noteAppended(qsizetype oldLastLine);
    void applyPendingUpdate();
    void updateScrollRanges();
    int fullyVisibleLines() const;
    qsizetype firstVisibleLine() const;
    qreal contentX(qreal viewportX) const;
    void paintLine(QPainter &painter, qsizetype line, int y, const QRect &clip,
                   OutputPosition selStart, OutputPosition selEnd);
    void addStyleFormats(const OutputLineLayouts::Line &laid,
                         QList<QTextLayout::FormatRange> &formats) const;
    void addLineFormats(qsizetype line, const OutputLineLayouts::Line &laid,
                        QList<QTextLayout::FormatRange> &formats) const;
    void paintMarker(QPainter &painter, qsizetype line, int y);
    void paintCaret(QPainter &painter);
    void ensureCaretVisible();
    void setFollow(bool follow);
    int textLeft() const;
    void placeFindBar();

    // Find (outputview_find.cpp)
    void restartSearch();
    void searchSlice();
    void continueSearch();
    bool resolveJump();
    void selectMatch(qsizetype index);
    void showSearchState();
    void closeFind();

    // Pane commands (outputview_commands.cpp)
    void applyZoom();
    static int rememberedZoom();
    bool handleCommandKey(QKeyEvent *event);
    static bool isCommandKey(const QKeyEvent *event);

    // Positions and selection (outputview_select.cpp)
    qsizetype lineLength(qsizetype line) const;
    OutputPosition clamped(OutputPosition position) const;
    OutputPosition positionAt(const QPoint &viewportPos);
    qsizetype columnAtX(qsizetype line, qreal x);
    qreal xOfPosition(OutputPosition position);
    OutputPosition moved(OutputPosition from, Motion motion);
    OutputPosition wordStep(OutputPosition from, bool forward) const;
    void selectWordAt(OutputPosition position);
    void setCaret(OutputPosition position, bool keepAnchor);
    OutputPosition selectionStart() const;
    OutputPosition selectionEnd() const;

    // Links (outputview_links.cpp)
    void hoverAt(const QPoint &viewportPos);
    bool activateAt(OutputPosition position);
    bool handleActivationKey(QKeyEvent *event);

    // Keys and mouse (outputview_input.cpp)
    bool handleMotionKey(QKeyEvent *event);
    void dragTo(const QPoint &viewportPos);
    void autoScrollStep();

    OutputBuffer m_buffer;
    OutputLineLayouts m_layouts;
    OutputSearch m_search;
    OutputFindBar *m_findBar = nullptr;
    QTimer m_searchTimer;
    OutputSearch::Match m_current; // the selected match; length 0 for none
    Jump m_pendingJump = Jump::None;
    OutputPosition m_searchOrigin; // where a new search looks first
    Jump m_wrapped = Jump::None;   // the direction of the last step, when it wrapped
    // The pending jump is the first match of a new search (typing), which is
    // taken from the top without a word about wrapping.
    bool m_jumpIsFirst = false;
    const OutputLineDecorator *m_decorator = nullptr;
    int m_markerMargin = 0;
    int m_zoomSteps = 0;
    QFont m_standardFont;
    QTimer m_updateTimer;
    QBasicTimer m_autoScrollTimer;
    OutputPosition m_anchor;
    OutputPosition m_caret;
    qreal m_desiredX = -1; // kept by up and down moves; -1 when unset
    qreal m_widestPainted = 0;
    QPoint m_lastMousePos;
    bool m_follow = true;
    bool m_adjustingScroll = false;
    bool m_dragging = false;
    LinkTest m_linkTest;
    LineActivator m_activator;
    qsizetype m_hoveredLink = -1;
};
