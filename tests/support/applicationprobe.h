/*
 * The static accessors reach the document and content controllers through the Application they are
 * given, so the probe keeps no state of its own. The first two return references into the
 * document, which lets a test assign as well as read. The setters write the content fields
 * directly and call no controller method that might react.
 */
#pragma once

#include "app/content/contentcontroller.h"
#include "app/document/documentcontroller.h"
#include "app/shell/application.h"

// Reads and sets the private state of the application's controllers for tests.
struct ApplicationProbe
{
    static bool &changed(Application &a) { return a.document()->pblnChanged; }
    static QString &fileName(Application &a) { return a.document()->pstrFileName; }
    static bool editPending(const Application &a) { return a.content()->pblnEditPending; }
    static int selectedIndex(const Application &a, int tab)
    {
        return a.content()->plngSelectedIndex[tab];
    }
    static void setSelectedIndex(Application &a, int tab, int index)
    {
        a.content()->plngSelectedIndex[tab] = index;
    }
    // The raw counter, where eventsEnabled gives the application's own yes-or-no answer.
    static int eventsCounter(const Application &a) { return a.content()->plngEventsEnabled; }
    static bool eventsEnabled(const Application &a) { return a.EventsEnabled(); }
    static void enableEvents(Application &a, bool enable) { a.EnableEvents(enable); }
    static bool confirmDiscard(Application &a) { return a.ConfirmDiscard(); }
    static void setContentActive(Application &a, int tab) { a.content()->plngContentActive = tab; }
};
