#pragma once

#include "app/shell/application.h"

// Reads and sets the application's private state for tests.
struct ApplicationProbe
{
    static bool &changed(Application &a) { return a.pblnChanged; }
    static QString &fileName(Application &a) { return a.pstrFileName; }
    static bool editPending(const Application &a) { return a.pblnEditPending; }
    static int selectedIndex(const Application &a, int tab) { return a.plngSelectedIndex[tab]; }
    static void setSelectedIndex(Application &a, int tab, int index)
    {
        a.plngSelectedIndex[tab] = index;
    }
    static int eventsCounter(const Application &a) { return a.plngEventsEnabled; }
    static bool eventsEnabled(const Application &a) { return a.EventsEnabled(); }
    static void enableEvents(Application &a, bool enable) { a.EnableEvents(enable); }
    static bool confirmDiscard(Application &a) { return a.ConfirmDiscard(); }
    static void setContentActive(Application &a, int tab) { a.plngContentActive = tab; }
};
