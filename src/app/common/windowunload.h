#pragma once

#include <functional>

class QCloseEvent;
class QWidget;

// The close handling both windows share: a close asks the window's owner
// through queryUnload whether it may go ahead, telling it whether program
// code or the user closes the window.
class WindowUnload
{
public:
    // Unload modes of queryUnload.
    enum Mode { ByUser = 0, ByCode = 1 };

    // The owner's answer: sets Cancel to keep the window open.
    using Query = std::function<void(bool &Cancel, int UnloadMode)>;

    // Closes the window from program code; the query sees ByCode.
    void unload(QWidget &window);

    // Asks the query about the close and accepts or ignores the event as it
    // answers.
    void closeEvent(QCloseEvent *event, const Query &query) const;

private:
    bool m_unloading = false;
};
