#pragma once

#include <QFont>
#include <QObject>

// The output's font: always one whose characters all have the same width,
// so that a compiler's caret line stands under the code it marks. The
// user's choice (File > Preferences) is kept in the user's settings; the
// views that show output follow changes through changed().
class OutputFont : public QObject
{
    Q_OBJECT

public:
    // The font to show output in: the stored choice, else the desktop's
    // fixed font, each only when it really is of fixed pitch, else the
    // first fixed-pitch family found (a monospace family first).
    static QFont current();
    // The font output is shown in when the user has chosen none.
    static QFont standard();
    // The stored choice; a default QFont when there is none.
    static QFont stored();
    // Stores the choice (none: back to the desktop's fixed font) and tells
    // every view.
    static void store(const QFont &font);
    static void clear();

    // font when it is of fixed pitch, else a fixed-pitch font of its size.
    static QFont fixedPitch(const QFont &font);

    // The one object whose changed() the views listen to.
    static OutputFont *notifier();

Q_SIGNALS:
    void changed();

private:
    OutputFont() = default;
};
